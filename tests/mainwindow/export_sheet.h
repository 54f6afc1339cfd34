#pragma once

// Reading back a spreadsheet the export wrote, for the tests that check what it holds.

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace vmk::test {

// The cell texts of each row of the sheet, trimmed, in document order; error says why when the
// file cannot be read.
inline QList<QStringList> SheetRows(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open ") + path;
        return {};
    }
    QXmlStreamReader reader(&file);
    QList<QStringList> rows;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"Row")
            rows.append(QStringList());
        else if (reader.name() == u"Data")
            rows.last().append(reader.readElementText().trimmed());
    }
    if (reader.hasError())
        error = reader.errorString();
    return rows;
}

} // namespace vmk::test
