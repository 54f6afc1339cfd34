#pragma once

// The stored texts of a Base_Info list (units, genders, date ranges) as they are kept, before
// translation: a list that shows translated texts keeps these as its items' values.

#include <QString>
#include <QStringList>

namespace vmk {

class SqliteDb;

// The untranslated values of the list named listName (fName), in the order of their IDs.
// Errors reach the caller (DatabaseError).
QStringList BaseInfoValues(SqliteDb &db, const QString &listName);

} // namespace vmk
