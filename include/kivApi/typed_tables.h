#ifndef KIVAPI_TYPED_TABLES_H
#define KIVAPI_TYPED_TABLES_H

#include "kivApi/export.h"
#include "kivApi/hash_table.h"

// The six typed tables: each is a KivHashTable (10007 buckets, case-sensitive keys) whose
// items point to records of one type. A table owns its pointer items and never a record:
// replacing, removing or destroying frees the items alone. Counting, key lists, removal and
// reverse order are the KivHashTable operations. A typed table holds only its own pointer
// items.
//
// Copies are deep: a copy holds new pointer items to the same records, with the same keys
// in the same order, and shares nothing with its source.

class KivAudio;
class KivPhrase;
class KivHelp;
class KivWord;
class KivModule;
class KivProfile;

// KivAudio records, keyed by audio label.
class KIVAPI_EXPORT KivAudioPItem : public KivHashTableItem {
 public:
  // An item that points to a record the table does not own; a copy points to the same one.
  explicit KivAudioPItem(KivAudio* audio);
  KivAudioPItem(const KivAudioPItem& other);
  KivAudioPItem& operator=(const KivAudioPItem& other);
  ~KivAudioPItem() override;

  KivAudio* record;  // not owned
};

class KIVAPI_EXPORT KivAudioTable : public KivHashTable {
 public:
  // An empty table; a copy is deep, as above.
  KivAudioTable();
  KivAudioTable(const KivAudioTable& other);
  KivAudioTable& operator=(const KivAudioTable& other);
  ~KivAudioTable() override;

  // False when the key is taken and replace is false; the record stays the caller's.
  bool Add(const char* key, KivAudio* audio, bool replace);
  // The record under key, or null.
  KivAudio* Lookup(const char* key) const;
  // The items in insertion order: the first, and the one after item (null after the last).
  KivAudioPItem* First() const;
  KivAudioPItem* Next(KivAudioPItem* item) const;
};

// KivPhrase records, keyed by phrase label.
class KIVAPI_EXPORT KivPhrasePItem : public KivHashTableItem {
 public:
  // An item that points to a record the table does not own; a copy points to the same one.
  explicit KivPhrasePItem(KivPhrase* phrase);
  KivPhrasePItem(const KivPhrasePItem& other);
  KivPhrasePItem& operator=(const KivPhrasePItem& other);
  ~KivPhrasePItem() override;

  KivPhrase* record;  // not owned
};

class KIVAPI_EXPORT KivPhraseTable : public KivHashTable {
 public:
  // An empty table; a copy is deep, as above.
  KivPhraseTable();
  KivPhraseTable(const KivPhraseTable& other);
  KivPhraseTable& operator=(const KivPhraseTable& other);
  ~KivPhraseTable() override;

  // False when the key is taken and replace is false; the record stays the caller's.
  bool Add(const char* key, KivPhrase* phrase, bool replace);
  // The record under key, or null.
  KivPhrase* Lookup(const char* key) const;
  // The items in insertion order: the first, and the one after item (null after the last).
  KivPhrasePItem* First() const;
  KivPhrasePItem* Next(KivPhrasePItem* item) const;
};

// KivHelp records, keyed by help label.
class KIVAPI_EXPORT KivHelpPItem : public KivHashTableItem {
 public:
  // An item that points to a record the table does not own; a copy points to the same one.
  explicit KivHelpPItem(KivHelp* help);
  KivHelpPItem(const KivHelpPItem& other);
  KivHelpPItem& operator=(const KivHelpPItem& other);
  ~KivHelpPItem() override;

  KivHelp* record;  // not owned
};

class KIVAPI_EXPORT KivHelpTable : public KivHashTable {
 public:
  // An empty table; a copy is deep, as above.
  KivHelpTable();
  KivHelpTable(const KivHelpTable& other);
  KivHelpTable& operator=(const KivHelpTable& other);
  ~KivHelpTable() override;

  // False when the key is taken and replace is false; the record stays the caller's.
  bool Add(const char* key, KivHelp* help, bool replace);
  // The record under key, or null.
  KivHelp* Lookup(const char* key) const;
  // The items in insertion order: the first, and the one after item (null after the last).
  KivHelpPItem* First() const;
  KivHelpPItem* Next(KivHelpPItem* item) const;
};

// KivWord records, keyed by word text.
class KIVAPI_EXPORT KivWordPItem : public KivHashTableItem {
 public:
  // An item that points to a record the table does not own; a copy points to the same one.
  explicit KivWordPItem(KivWord* word);
  KivWordPItem(const KivWordPItem& other);
  KivWordPItem& operator=(const KivWordPItem& other);
  ~KivWordPItem() override;

  KivWord* record;  // not owned
};

class KIVAPI_EXPORT KivWordTable : public KivHashTable {
 public:
  // An empty table; a copy is deep, as above.
  KivWordTable();
  KivWordTable(const KivWordTable& other);
  KivWordTable& operator=(const KivWordTable& other);
  ~KivWordTable() override;

  // False when the key is taken and replace is false; the record stays the caller's.
  bool Add(const char* key, KivWord* word, bool replace);
  // The record under key, or null.
  KivWord* Lookup(const char* key) const;
  // The items in insertion order: the first, and the one after item (null after the last).
  KivWordPItem* First() const;
  KivWordPItem* Next(KivWordPItem* item) const;
};

// KivModule records, keyed by module name.
class KIVAPI_EXPORT KivModulePItem : public KivHashTableItem {
 public:
  // An item that points to a record the table does not own; a copy points to the same one.
  explicit KivModulePItem(KivModule* module);
  KivModulePItem(const KivModulePItem& other);
  KivModulePItem& operator=(const KivModulePItem& other);
  ~KivModulePItem() override;

  KivModule* record;  // not owned
};

class KIVAPI_EXPORT KivModuleTable : public KivHashTable {
 public:
  // An empty table; a copy is deep, as above.
  KivModuleTable();
  KivModuleTable(const KivModuleTable& other);
  KivModuleTable& operator=(const KivModuleTable& other);
  ~KivModuleTable() override;

  // False when the key is taken and replace is false; the record stays the caller's.
  bool Add(const char* key, KivModule* module, bool replace);
  // The record under key, or null.
  KivModule* Lookup(const char* key) const;
  // The items in insertion order: the first, and the one after item (null after the last).
  KivModulePItem* First() const;
  KivModulePItem* Next(KivModulePItem* item) const;
};

// KivProfile records, keyed by profile name.
class KIVAPI_EXPORT KivProfilePItem : public KivHashTableItem {
 public:
  // An item that points to a record the table does not own; a copy points to the same one.
  explicit KivProfilePItem(KivProfile* profile);
  KivProfilePItem(const KivProfilePItem& other);
  KivProfilePItem& operator=(const KivProfilePItem& other);
  ~KivProfilePItem() override;

  KivProfile* record;  // not owned
};

class KIVAPI_EXPORT KivProfileTable : public KivHashTable {
 public:
  // An empty table; a copy is deep, as above.
  KivProfileTable();
  KivProfileTable(const KivProfileTable& other);
  KivProfileTable& operator=(const KivProfileTable& other);
  ~KivProfileTable() override;

  // False when the key is taken and replace is false; the record stays the caller's.
  bool Add(const char* key, KivProfile* profile, bool replace);
  // The record under key, or null.
  KivProfile* Lookup(const char* key) const;
  // The items in insertion order: the first, and the one after item (null after the last).
  KivProfilePItem* First() const;
  KivProfilePItem* Next(KivProfilePItem* item) const;
};

#endif
