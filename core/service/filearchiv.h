#pragma once
// Files attached to an employee card or a candidate (filearchiv): each file
// stored whole in one row, listed without its content, given back for viewing
// or saving. The stored name is a bare file name, and a name read back never
// leads a write outside the folder it is written into.

#include <QByteArray>
#include <QList>
#include <QString>

namespace db { class Session; }

namespace tools {

// Whose attachments a window shows: an employee's (mode 1) or a candidate's (mode 2).
struct AttachmentOwner {
    int mode = 1;
    double idkart = 0;
    double idkand = 0;
};

struct Attachment {
    double id = 0;
    QString filename, note, fsize; // trimmed
};
// The owner's attachments ordered by id, without their content.
QList<Attachment> ListAttachments(db::Session& s, const AttachmentOwner& owner);

// The largest attachment, in megabytes after rounding to two decimals.
inline constexpr double kMaxAttachmentMb = 15.0;
// A size in megabytes as stored and shown: DRound(bytes / 1048576, 2).
double SizeMb(qint64 bytes);
// "15,01": two decimals with the program's decimal comma.
QString SizeText(double mb);
// The refusal of a file too large to attach; empty when it may be attached.
QString SizeRefusal(qint64 bytes, const QString& path);

// The name stored for a file: its name without any folder ("\" and "/" both
// separate folders, whichever system the path came from).
QString StoredName(const QString& path);
// A stored name made safe to write under in a folder: the bare name, without
// characters file systems refuse; "файл" + the id when nothing is left.
QString SafeFileName(const QString& stored, double id);

// Reads the file and stores it for the owner in one statement, with its
// content: a new id from deti, the bare name, the trimmed note and the size.
// Returns the id; throws db::Error with the message to show when the file
// cannot be read, is over the limit, or its name or note cannot be stored.
double AddAttachment(db::Session& s, const AttachmentOwner& owner, const QString& path, const QString& note);
void DeleteAttachment(db::Session& s, double id);
// The stored content (empty when the row has none).
QByteArray AttachmentData(db::Session& s, double id);

// Writes `data` to the file `name` inside `folder` (the name taken as a bare
// name: nothing is ever written outside the folder), through a temporary
// file renamed into place. Returns the path written; throws db::Error.
QString WriteInto(const QString& folder, const QString& name, const QByteArray& data);
// Writes `data` to exactly the path the user chose in a save dialog.
void WriteChosen(const QString& path, const QByteArray& data);

} // namespace tools
