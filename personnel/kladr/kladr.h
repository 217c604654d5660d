#pragma once
// Addresses of employees and the address classifier (KLADR).
//
// An address is one text of nine comma-separated parts: index, region,
// district, city, settlement, street, house, building, flat or office. The
// place names can be chosen from the classifier, a second database on the
// server (alias "kladrp") that the program only reads: its own connection,
// opened on the first address entered, marked read-only, reading through its
// read-only transaction.

#include "core/db/session.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace personnel::kladr {

enum Part { Index, Region, District, City, Settlement, Street, House, Building, Flat, PartCount };
enum Level { LevelRegion = 1, LevelDistrict, LevelCity, LevelSettlement, LevelStreet };

// The field of a level (region .. street).
Part PartOfLevel(int level);

// The nine parts of a stored address, each trimmed. Missing parts are empty;
// text past the ninth comma stays in the last part, so nothing typed is lost.
QStringList SplitAddress(const QString& text);
// A place name as stored: trimmed, the first letter upper case, the rest (up
// to 200 characters) lower case.
QString PlaceName(const QString& text);
// The stored text: index and place names as PlaceName gives them, house,
// building and flat trimmed, joined by ","; all parts empty give "".
QString BuildAddress(const QStringList& parts);

// The classifier codes the lists of the lower levels are read with.
struct Codes {
    double region = 0, district = 0, city = 0, settlement = 0;
};

struct Query {
    QString sql;
    QVariantList params;
};

// The picker's list of a level: columns name and pindex (empty for regions
// and districts), by name; a search text keeps names containing it.
Query ZaprosLevel(int level, const Codes& codes, const QString& search);

// The connection to the classifier.
class Classifier {
public:
    Classifier();
    ~Classifier();
    // Where the classifier is: the program gives the server and the alias
    // "kladrp", a test a database file.
    void setSource(std::function<db::ConnectParams()> source);
    // Opens the connection when it is not open yet; false with error() when
    // it cannot be opened (no source, no server, no such alias ...).
    bool open();
    bool isOpen() const;
    QString error() const { return error_; }
    // The open connection; open() first.
    db::Session& session();
    void close();

    // Each code from its field when the field is not empty: the one row of
    // the level above's codes whose name begins with the field's text (upper
    // case); 0 when none or several match. Needs an open connection.
    Codes ComputeCodes(const QStringList& parts);

private:
    std::function<db::ConnectParams()> source_;
    std::unique_ptr<db::Session> s_;
    QString error_;
};

// The program's classifier connection, made when the windows are installed
// and gone with the main window; null until then.
Classifier* programClassifier();
void setProgramClassifier(Classifier* c);

// What the lists say when they are empty because there is no classifier.
QString UnavailableText(const QString& reason);

} // namespace personnel::kladr
