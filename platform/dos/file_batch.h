// A batch of file work (kavconv over a directory of icons): each directory read once for other
// letter cases, and the new files flushed to disk together at the end instead of one by one.
#pragma once

#include <memory>
#include <string>

namespace platform {

// While one stands on this thread:
//  - ResolveCaseVariant reads each directory once and answers every later name from what it
//    read, so N icons in one directory cost N, not N squared. A name asked for that has no
//    variant is taken as one about to be created, so a later spelling of it finds it; a variant
//    found is checked to exist still. One made by someone else during the batch is not seen.
//  - ReplaceFileAtomically gives a new file its name without flushing it, and Finish flushes
//    every file system written to at once. A file that replaces another is still flushed before
//    it takes the name, so a crash keeps the old content or the new, never neither. A new file
//    that a crash catches before Finish may come back empty; the batch has not answered yet.
// Batches nest: an inner one is part of the outer.
class FileBatch {
 public:
  FileBatch();
  ~FileBatch();  // flushes what Finish has not
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;

  // Flushes the new files; the host's reason when the disk refused (empty when all is written).
  std::string Finish();

  struct State;

 private:
  std::unique_ptr<State> state_;  // null in an inner batch
};

}  // namespace platform
