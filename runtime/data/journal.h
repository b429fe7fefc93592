// Changes that happen whole or not at all across a killed station.
//
// A change of a data file (an add, a delete, a rewrite that moves key
// entries) runs between change_begin and change_end under the file's
// header lock. Meanwhile every write to the data file and its indexes is
// kept in memory and later reads see it (page_read, page_write); other
// stations, which change the file only under the header lock, meanwhile
// read it as it was. change_end then writes an intent into the journal
// beside the data file (journal_format.h:
// the change, its record number and the before-images of every header,
// record and node it is about to write), writes the new images in place
// under the header locks of the indexes it writes, and clears the intent.
// A station killed in between leaves its intent behind (and the header
// lock free). The next station that takes the header lock for a change
// (recover_change), or that opens the file and finds an intent
// (recover_at_open, under the header lock: the intent of a change still
// being written is cleared by its writer before the lock is had), writes
// the before-images back and clears the intent. A journal that is cut short,
// damaged or written for another file is never applied: the change is
// refused with ST_JOURNAL_DAMAGED until archeck --rebuild has repaired the
// file.
//
// AR_SYNC sets the durability, read at every change:
//   normal (the default)  nothing is flushed: a killed station never loses
//                         a change the page cache holds;
//   full                  the intent is flushed before the in-place writes
//                         and the files before the intent is cleared: a
//                         power cut also leaves every change whole or
//                         absent (the last one reported done may be rolled
//                         back, its cleared intent not yet on the disk);
//   off                   no journal: the writes go in place at once, in an
//                         order that leaves a killed change as an unindexed
//                         record or a second entry, never a wrong entry.
#pragma once

#include <cstdint>

enum SyncMode { SYNC_NORMAL, SYNC_FULL, SYNC_OFF };
int sync_mode();

// The status (and message) of a journal that is not applied.
constexpr int ST_JOURNAL_DAMAGED = 520;
// The call site of a roll-back that failed when a file was opened.
constexpr int SITE_JOURNAL_OPEN = 520;

// Starts a change of the data file open on data_handle, whose header lock
// the caller holds: rolls back what a dead station left, opens (creating)
// the journal, and from here on keeps the writes to the file and to its
// open indexes. 0, or a status already shown (site 58): the journal cannot
// be made or written (the file is untouched), or it is damaged.
int change_begin(int data_handle, char operation, int32_t record);
// The record number the intent names, when known only after the start
// (the record an add claims).
void change_names_record(int32_t record);
// Ends the change: writes it through the journal as above. Returns status,
// or when the change could not be written the failure (shown with site
// 58), the files then as they were.
int change_end(int status);
// Drops the change in progress unwritten (a failure before anything was
// changed, or the end of the program).
void change_discard();

// Transfers of the record layer and the B-tree at a byte offset of a file:
// through the change in progress when the handle is one of its files, else
// straight to the file. Statuses as sys_request's read and write.
int page_read(int handle, int64_t offset, void* buffer, int length);
int page_write(int handle, int64_t offset, const void* buffer, int length);
// 1 when the handle is a file of the change in progress. The change holds
// the data file's header lock and writes nothing in place before its end,
// so no other station can change such a file meanwhile, and the change
// reads and updates its indexes without their header locks.
int in_change(int handle);

// Under the header lock of the data file: rolls back an intent left in its
// journal. 0 when there was none or it has been rolled back; else the
// status, shown with site: ST_JOURNAL_DAMAGED, or the failure of a file.
int recover_change(int data_handle, int site);
// When the file has been opened: an intent (or a header that does not
// read) is looked at again under the header lock, waiting for a change
// still being written to end, and rolled back when it is still there.
// Failures are shown with SITE_JOURNAL_OPEN.
void recover_at_open(int data_handle);
// 1 (the default) when opening a file and taking its header lock roll a
// left-over intent back; archeck sets 0 to report the intent instead.
extern int automatic_recovery;

// What a journal holds, for archeck (with the header lock held).
enum JournalContent { JOURNAL_NONE, JOURNAL_LEFT_OVER, JOURNAL_UNUSABLE };
struct JournalReport {
  JournalContent content;
  char operation;  // of a left-over intent
  int32_t record;
  char why[80];  // why an unusable journal cannot be applied
};
void inspect_journal(int data_handle, JournalReport* report);
// Clears the intent of an unusable journal (after archeck has repaired the
// file from its records). 0, or the write status.
int clear_journal(int data_handle);
