#pragma once

#include <QByteArray>
#include <QString>

namespace nelvo {

// Replaces `path` with `bytes` by an atomic rename of a flushed file, and makes the rename
// itself durable: the folder synced on POSIX, the move written through on Windows. Answers the
// reason on failure, or an empty text; the previous file is whole either way.
QString writeFileDurably(const QString& path, const QByteArray& bytes);

// Flushes the folder's entry list to the disk (POSIX); a no-op where the platform has no such
// call (Windows, where writeFileDurably writes its move through).
void syncFolderOf(const QString& path);

// Removes the temporary files that a replace of `path` killed midway left beside it (the
// file's name, a dot and six random letters or digits). Only while this process is the one
// writer.
// Answers how many were removed.
int removeStaleReplacements(const QString& path);

} // namespace nelvo
