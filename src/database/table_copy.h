#pragma once
// Copying table files safely while the program may hold them: every copy goes through
// SQLite's online backup on a connection that takes the table's lock, so a table that a
// writer holds is refused instead of being copied half-written, and the copy appears
// under its name only once it is whole.

#include <filesystem>
#include <functional>

namespace db::tablecopy {

// Called between steps of a copy, with the source still open.
using StepHook = std::function<void()>;

// Copies the table file from into to (replacing it) with the online backup, writing
// to+".part" first and renaming it into place. Throws DatabaseError when from is not a
// table, is held by another connection, or the copy cannot be written.
void CopyTableFile(const std::filesystem::path& from, const std::filesystem::path& to,
                   const StepHook& step = {});

// Throws DatabaseError when another connection (of this program or another) holds the
// table; otherwise takes and drops its lock, folding a journal left by a crash back in.
void CheckNotInUse(const std::filesystem::path& file);

// Throws DatabaseError when the table file fails SQLite's quick check.
void CheckWhole(const std::filesystem::path& file);

// The tables a table file holds, each with its columns and their declared types, in one
// text: two files hold the same tables exactly when their texts are equal. Throws
// DatabaseError when the file is not a table or is held by another connection.
std::string SchemaOf(const std::filesystem::path& file);

// Copies a file that is not a table into to (replacing it): to+".part" is written,
// synced and compared with from, then renamed into place. Throws DatabaseError when the
// file cannot be read or written, or the copy differs.
void CopyPlainFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes the entries of a folder (a rename into it) durable.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace db::tablecopy
