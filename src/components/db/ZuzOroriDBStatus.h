#pragma once
// Status codes of the net-properties database. Every operation that can fail
// returns a long in the system's error-code form; 0 is success.

namespace zdb {

inline constexpr long kOk = 0;
// A missing or already used item: an unknown pair or group number, a pair
// number that already has two other nets, a net or pin that is not there.
inline constexpr long kNotFound = 0x40003L;
// Load: the database could not be read for a reason other than the file
// (out of memory, the SQLite library refusing to start).
inline constexpr long kLoaderFailed = 110;
// Load: the file is not a net-properties database (not SQLite, another
// application id, an unknown schema version, a failed integrity check).
inline constexpr long kInvalidDatabase = static_cast<long>(0x80040005L);
// Load: the file does not exist.
inline constexpr long kFileNotFound = static_cast<long>(0x80070002L);
// Load: the file exists but cannot be opened or read.
inline constexpr long kFileUnreadable = static_cast<long>(0x80070005L);
// Save: the database was loaded read-only.
inline constexpr long kReadOnly = static_cast<long>(0x80030005L);
// Save: writing, syncing or renaming the file failed; the old file is intact.
inline constexpr long kWriteFailed = static_cast<long>(0x8003001DL);
// General failure; NewDiffPair: the two nets have different classes.
inline constexpr long kFail = static_cast<long>(0x80004005L);
// NewDiffPair, NewMatchedNet: a named net does not exist. Also: the database
// is not open, or a record does not belong to the open database.
inline constexpr long kUnexpected = static_cast<long>(0x8000FFFFL);
// A bad argument: an empty or duplicate net name, a unit code out of range.
inline constexpr long kInvalidArg = static_cast<long>(0x80070057L);

} // namespace zdb
