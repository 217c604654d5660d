#pragma once
// The access level at the database: a session of a read-only user (levels 4
// and 5) refuses to write, whichever window, button or routine asks. No write
// transaction starts for it and no statement runs in one; reads go on in the
// read-only transaction. The refusal is a db::Error, which the windows'
// Guarded handlers show and roll back like any other failure.
//
// The program's own records of a read-only user's work (the login history in
// obuser) are written under a WritePermit, each in one short scope that
// commits what it wrote before it ends.

#include <QString>

namespace db {

class Session;

// The text of the refusal.
QString WriteRefusedText();

// Marks the session as the session of a read-only user (or lifts the mark).
void SetReadOnly(Session& s, bool readOnly);
bool IsReadOnly(const Session& s);
// Does a write on this session now go through (no mark, or a permit held)?
bool MayWrite(const Session& s);

// Lets the session write while it lives, for the program's own records.
class WritePermit {
public:
    explicit WritePermit(Session& s);
    ~WritePermit();
    WritePermit(const WritePermit&) = delete;
    WritePermit& operator=(const WritePermit&) = delete;

private:
    Session& s_;
};

} // namespace db
