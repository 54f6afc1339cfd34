/*
 * Checks the spreadsheet XML that BuildExcelExport writes by parsing it back with QXmlStreamReader
 * into rows of styled cells plus a table of styles. Header texts, readings and comments carry
 * markup, quotes, text that looks like a formula, and control characters. The tests expect each to
 * come back as plain text, with no formula attribute and a document that still parses. Other tests
 * cover the result colours and font families, the UTF-8 prolog, XmlEscaped on its own, and the
 * name, decimal and date helpers.
 */
#include "data/excel_export.h"

#include <QMap>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// The cells of the sheet by row number (ss:Index honoured), each with its style and text, and
// the styles of the head by ID.
struct ParsedSheet {
    struct CellData {
        QString style;
        QString text;
    };
    struct Style {
        QString interior;
        QString fontColor;
        QString family;
    };
    // Keyed by sheet row number, so rows skipped through ss:Index show as gaps in the keys.
    QMap<int, QList<CellData>> rows;
    QMap<QString, Style> styles;
    // Every Font element's family in document order, duplicates kept, so a test can count both
    // fonts and distinct families.
    QStringList fontFamilies;
    // Counts every element with an ss:Formula attribute, whatever its name.
    int formulas = 0;
    QString error;
};

ParsedSheet Parse(const QByteArray &document)
{
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    const QString x = QStringLiteral("urn:schemas-microsoft-com:office:excel");
    ParsedSheet sheet;
    QXmlStreamReader reader(document);
    // Starts at 0, so the first Row without ss:Index becomes row 1.
    int row = 0;
    // ID of the Style element last opened; the Interior and Font elements that follow belong to
    // it.
    QString style;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (a.hasAttribute(ss, QStringLiteral("Formula")))
            ++sheet.formulas;
        const QStringView name = reader.name();
        if (name == u"Style") {
            style = a.value(ss, QStringLiteral("ID")).toString();
            // operator[] creates the entry, so a style with no Interior or Font still appears in
            // styles.
            sheet.styles[style];
        } else if (name == u"Interior" && a.hasAttribute(ss, QStringLiteral("Color"))) {
            sheet.styles[style].interior = a.value(ss, QStringLiteral("Color")).toString();
        } else if (name == u"Font") {
            sheet.styles[style].fontColor = a.value(ss, QStringLiteral("Color")).toString();
            sheet.styles[style].family = a.value(x, QStringLiteral("Family")).toString();
            sheet.fontFamilies << sheet.styles[style].family;
        } else if (name == u"Row") {
            // For example, after row 10 a Row with ss:Index 12 becomes 12, and the next Row
            // without an index becomes 13.
            row = a.hasAttribute(ss, QStringLiteral("Index")) ? a.value(ss, QStringLiteral("Index")).toInt() : row + 1;
            sheet.rows[row];
        } else if (name == u"Cell") {
            sheet.rows[row].append({a.value(ss, QStringLiteral("StyleID")).toString(), QString()});
        } else if (name == u"Data") {
            // readElementText reads up to the Data end tag and resolves entities, so the text
            // compares as it was before escaping.
            sheet.rows[row].last().text = reader.readElementText();
        }
    }
    if (reader.hasError())
        sheet.error = reader.errorString();
    return sheet;
}

// Texts come back from the parser with each CR LF read as LF, as XML prescribes.
QString AsParsed(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

ReportHeader Header()
{
    ReportHeader h;
    // The names carry markup, a quote and an ampersand, with an empty middle name, so both
    // escaping and name joining are exercised.
    h.patient = ExcelPatientName(QStringLiteral("Ann <b>"), QString(), QStringLiteral("O\"Neil & Sons"));
    h.gender = QStringLiteral("Female");
    h.dateRange = QStringLiteral("5/14/2012 - 6/13/2012");
    h.reportDate = QStringLiteral("6/13/2012");
    h.unit = QStringLiteral("mg/dL");
    // Written unescaped, this text would close the cell early and open a new one.
    h.provider = QStringLiteral("Dr. </Data></Cell><Cell>");
    h.high = QStringLiteral("130");
    h.low = QStringLiteral("110");
    h.hypo = QStringLiteral("90");
    return h;
}

ExcelReadingRow Reading(const QString &value, TargetResult result, const QString &comment,
                        const QString &meter = QStringLiteral("SN1"))
{
    return {QStringLiteral("6-13-2012"),
            QStringLiteral("08:00:00"),
            QStringLiteral("Breakfast"),
            value,
            QStringLiteral("Blood"),
            QStringLiteral("Normal"),
            meter,
            comment,
            result};
}

TEST(ExcelExport, DocumentParsesAndHoldsTheRowsCellsAndTextsUnchanged)
{
    // The comments start like formulas, embed a Cell with ss:Formula, end a CDATA section early,
    // or hold control characters.
    const std::vector<ExcelReadingRow> readings{
        Reading(QStringLiteral("131"), TargetResult::Above, QStringLiteral("=HYPERLINK(\"http://x\";\"y\")")),
        Reading(QStringLiteral("100"), TargetResult::Below, QStringLiteral("<Cell ss:Formula=\"=1+1\"/> & \"q\"")),
        Reading(QStringLiteral("120"), TargetResult::Within, QStringLiteral("a]]>b &amp; c"), QStringLiteral("=SN<2>")),
        Reading(QStringLiteral("85"), TargetResult::Hypo,
                QStringLiteral("bell\x07"
                               "tab\tend\x1F")),
    };
    const ParsedSheet sheet = Parse(BuildExcelExport(Header(), readings));
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    // No cell may become a formula, even one whose comment starts with '='.
    EXPECT_EQ(sheet.formulas, 0);
    // Rows 1 to 10 hold the title and header, 12 the legend and 14 the column heads, with 11 and
    // 13 skipped by index. Rows 15 to 18 hold the four readings.
    EXPECT_EQ(sheet.rows.keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18}));

    ASSERT_EQ(sheet.rows[1].size(), 1);
    EXPECT_EQ(sheet.rows[1][0].style, "s76");
    EXPECT_EQ(sheet.rows[1][0].text, "\nData List\n");
    const QStringList labels{"Patient:",  "Gender:",      "Date Range:", "Report Date:", "Unit:",
                             "Provider:", "High Target:", "Low Target:", "Hypo Target:"};
    // These keep the exact line breaks and spaces the document writes around each value.
    const QStringList values{"\nAnn <b>,O\"Neil & Sons\n  ",
                             "\nFemale\n",
                             "\n5/14/2012 - 6/13/2012\n",
                             "6/13/2012\n",
                             "\nmg/dL\n",
                             "\nDr. </Data></Cell><Cell>\n",
                             "        130",
                             "        110",
                             "        90"};
    for (int i = 0; i < labels.size(); ++i) {
        ASSERT_EQ(sheet.rows[i + 2].size(), 2) << i;
        EXPECT_EQ(sheet.rows[i + 2][0].text, "\n" + labels[i] + "\n");
        EXPECT_EQ(sheet.rows[i + 2][1].text, values[i]);
        // Only the report date value, in row 5, carries a style.
        EXPECT_EQ(sheet.rows[i + 2][1].style, i == 3 ? "s63" : "");
    }
    QStringList legendStyles, headerStyles, headers;
    for (const auto &cell : sheet.rows[12])
        legendStyles << cell.style;
    for (const auto &cell : sheet.rows[14]) {
        headerStyles << cell.style;
        headers << cell.text.trimmed();
    }
    EXPECT_EQ(legendStyles, (QStringList{"s64", "s65", "s66", "s70"}));
    EXPECT_EQ(headers, (QStringList{"Date", "Time", "Slot", "Value", "Type", "Status", "SN", "Comments"}));
    // The head of the Value column has a style of its own.
    EXPECT_EQ(headerStyles, (QStringList{"s68", "s68", "s68", "s71", "s68", "s68", "s68", "s68"}));

    const QStringList valueStyles{"s64", "s65", "s66", "s70"};
    for (int i = 0; i < 4; ++i) {
        const auto &cells = sheet.rows[15 + i];
        ASSERT_EQ(cells.size(), 8);
        const ExcelReadingRow &r = readings[size_t(i)];
        const QStringList texts{r.date, r.time, r.slot, r.value, r.type, r.status, r.meterId};
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(cells[c].text, texts[c] + "\n") << i << "," << c;
        EXPECT_EQ(cells[0].style, "s63");
        EXPECT_EQ(cells[1].style, "s67");
        // Each value cell takes its result's style: Above s64, Below s65, Within s66, Hypo s70.
        EXPECT_EQ(cells[3].style, valueStyles[i]);
        // The fourth comment holds control characters, so it is checked on its own below.
        if (i < 3) {
            EXPECT_EQ(cells[7].text, AsParsed(r.comment) + "\n");
        }
    }
    // Characters that XML cannot carry are left out; tabs stay.
    EXPECT_EQ(sheet.rows[18][7].text, "belltab\tend\n");
}

TEST(ExcelExport, ValueStylesCarryTheResultColoursAndEveryFontItsFamily)
{
    // These are default colours; each result's background must appear as its style's interior in
    // upper-case hex.
    const TargetColors colours;
    const struct {
        const char *style;
        TargetResult result;
        const char *font;
    } cases[] = {{"s64", TargetResult::Above, "#FFFFFF"},
                 {"s65", TargetResult::Below, "#000000"},
                 {"s66", TargetResult::Within, "#000000"},
                 {"s70", TargetResult::Hypo, "#000000"}};
    // swiss picks the single font family that every Font element names.
    for (const bool swiss : {false, true}) {
        ReportHeader header = Header();
        ParsedSheet sheet = Parse(BuildExcelExport(header, {}, swiss));
        ASSERT_TRUE(sheet.error.isEmpty());
        for (const auto &c : cases) {
            const auto style = sheet.styles.value(QLatin1String(c.style));
            EXPECT_EQ(style.interior, colours.Of(c.result).background.name(QColor::HexRgb).toUpper()) << c.style;
            EXPECT_EQ(style.fontColor, c.font) << c.style;
        }
        EXPECT_EQ(sheet.styles.keys(), (QStringList{"Default", "s62", "s63", "s64", "s65", "s66", "s67", "s68", "s69",
                                                    "s70", "s71", "s72", "s73", "s74", "s76"}));
        // Ten Font elements, nine of them duplicates, leave one family.
        EXPECT_EQ(sheet.fontFamilies.size(), 10);
        EXPECT_EQ(sheet.fontFamilies.removeDuplicates(), 9);
        EXPECT_EQ(sheet.fontFamilies, QStringList{swiss ? "Swiss" : "Roman"});
        // With no readings, the sheet ends at the column heads in row 14.
        EXPECT_EQ(sheet.rows.lastKey(), 14);
    }
}

TEST(ExcelExport, DocumentIsUtf8WithoutByteOrderMark)
{
    ReportHeader header = Header();
    header.patient = QStringLiteral("Zoë,Åström");
    const QByteArray document = BuildExcelExport(header, {});
    // Starting with the prolog leaves no room for a byte-order mark. The accented names must
    // appear as raw UTF-8 bytes, not as character references.
    EXPECT_TRUE(document.startsWith("<?xml version=\"1.0\"?>"));
    EXPECT_TRUE(document.contains("Zoë,Åström"));
}

TEST(ExcelExport, EscapingKeepsTextAndDropsWhatXmlCannotHold)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("a&b<c>d\"e'"), QStringLiteral("a&amp;b&lt;c&gt;d&quot;e'")},
        {QStringView(u"x\u0000y\u000Bz\uFFFEw\uFFFF", 8).toString(), QStringLiteral("xyzw")},
        {QStringLiteral("line\r\nnext\ttab"), QStringLiteral("line\r\nnext\ttab")},
        {QString::fromUtf16(u"\U0001F600\u00E9"), QString::fromUtf16(u"\U0001F600\u00E9")},
    };
    // The five markup characters, with the apostrophe left as it is. Characters XML 1.0 forbids
    // are dropped; the view's length of 8 keeps the embedded null. CR LF and tab stay, and a
    // character beyond the basic plane stays whole as a surrogate pair.
    for (const auto &c : cases)
        EXPECT_EQ(XmlEscaped(c.in), c.out) << c.in.toStdString();
}

TEST(ExcelExport, NamesDecimalsAndRegionalDates)
{
    // A blank middle name is left out together with its comma.
    EXPECT_EQ(ExcelPatientName("Ann", "  ", "Lee"), "Ann,Lee");
    EXPECT_EQ(ExcelPatientName("Ann", "May", "Lee"), "Ann,May,Lee");
    // The decimal point is replaced by the given separator.
    EXPECT_EQ(UseLocaleDecimal("6.8", ","), "6,8");
    EXPECT_EQ(UseLocaleDecimal("6.8", "."), "6.8");
    TDateSettingStructure system;
    system.DateSeparator = '/';
    system.ShortDateFormat = QStringLiteral("m/d/yyyy");
    // m and d give a month and day without padding.
    EXPECT_EQ(FormatLocaleDate(system.ShortDateFormat, QDate(2012, 6, 13), system), "6/13/2012");
    system.DateSeparator = '.';
    system.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    // dd and mm pad to two digits, and the slash in the format is written as the DateSeparator.
    EXPECT_EQ(FormatLocaleDate(system.ShortDateFormat, QDate(2012, 6, 3), system), "03.06.2012");
}

} // namespace
} // namespace vmk
