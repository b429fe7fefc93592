// The journal beside a data file: the file's path with its extension
// replaced by ".JNL" (DATA/VNAR0101.DAT has DATA/VNAR0101.JNL). It is opened
// through the data file's handle when first needed, kept with it and closed
// with it, and takes none of the twenty handles; it is transferred through
// a mapping as its file is (file_maps.h). The record layer writes its
// change intents there (runtime/data/journal.h). Every call returns -1 with
// errno set on failure.
#pragma once

#include <cstdint>

// The journal's path in path (size bytes); ENAMETOOLONG when the handle's
// path is not kept.
int journal_path(int handle, char* path, int size);

// Opens the journal of the file open on handle, creating it (empty, with
// the data file's permissions) when create is set; without create a
// missing journal gives ENOENT. 0 once open.
int journal_open(int handle, bool create);

// Positioned transfers; the number of bytes moved (a read less than count
// only at the end of the journal). A write goes to write(), which a kill
// never leaves half done within one page, or with mapped set into the
// mapping (files.h, file_map_writes).
int journal_read(int handle, int64_t offset, void* buffer, int count);
int journal_write(int handle, int64_t offset, const void* buffer, int count, bool mapped = false);
int journal_sync(int handle);

