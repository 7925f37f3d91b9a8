// A subsystem with no sources yet still builds a library.
