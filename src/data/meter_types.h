#pragma once

// The meter models the program knows (Device_Type), as the meter page's model list shows them.

#include <QString>

#include <vector>

namespace vmk {

class SqliteDb;

// A meter model: its name as the meter list shows it and its driver library's file name,
// relative to the program's folder.
struct MeterType {
    QString name;
    QString dllName;
};

// Every meter model, ordered by name. Errors reach the caller (DatabaseError).
std::vector<MeterType> ReadMeterTypes(SqliteDb &db);

} // namespace vmk
