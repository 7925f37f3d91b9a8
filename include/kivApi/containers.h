#ifndef KIVAPI_CONTAINERS_H
#define KIVAPI_CONTAINERS_H

// The keyed containers: the hash table and its six typed tables of record pointers.
#include "kivApi/export.h"
#include "kivApi/hash_table.h"
#include "kivApi/typed_tables.h"

#endif
