/*
 * Builds a spreadsheet document in the XML workbook format as UTF-8 text. Head writes the fixed
 * prologue, the style table and the column layout. HeaderRows adds the title, the labelled patient
 * block, the colour legend and the column titles, AppendReadingRow writes one row per reading, and
 * kTail closes the table, sheet and workbook. The style IDs defined in Head are the ones that
 * HeaderRows and AppendReadingRow name, so a style must be renamed in both places. Every inserted
 * text passes through XmlEscaped or AppendEscaped.
 */
#include "data/excel_export.h"

#include "core/translation.h"
#include "data/schema.h"

namespace vmk {

namespace {

// Line break placed around most label and header texts so the cells show them on their own line.
const QString kCrLf = QStringLiteral("\r\n");

// The character ranges that XML 1.0 allows: tab, line feed, carriage return, and everything from
// space upward except the surrogate block and U+FFFE and U+FFFF.
bool AllowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// One Style element; empty parts are left out.
QString StyleElement(const QString &id, const QString &alignment, const QString &font, const QString &interior,
                     const QString &numberFormat = QString())
{
    // Parts are written in the order alignment, font, interior and number format; a caller passes
    // {} for any part it does not use.
    QString s = QStringLiteral("  <Style ss:ID=\"%1\">\r\n").arg(id);
    if (!alignment.isEmpty())
        s += QStringLiteral("   <Alignment %1/>\r\n").arg(alignment);
    if (!font.isEmpty())
        s += QStringLiteral("   <Font %1/>\r\n").arg(font);
    if (!interior.isEmpty())
        s += QStringLiteral("   <Interior ss:Color=\"%1\" ss:Pattern=\"Solid\"/>\r\n").arg(interior);
    if (!numberFormat.isEmpty())
        s += QStringLiteral("   <NumberFormat ss:Format=\"%1\"/>\r\n").arg(numberFormat);
    return s + QStringLiteral("  </Style>\r\n");
}

// Builds the attribute text for a Font element, e.g. ("Swiss", 11, "#FFFFFF", true, true) gives
// family, size and colour, then Bold and Italic.
QString Font(const QString &family, int size, const char *color, bool bold, bool italic)
{
    QString s = QStringLiteral("x:Family=\"%1\" ss:Size=\"%2\" ss:Color=\"%3\"")
                    .arg(family)
                    .arg(size)
                    .arg(QLatin1String(color));
    if (bold)
        s += QStringLiteral(" ss:Bold=\"1\"");
    if (italic)
        s += QStringLiteral(" ss:Italic=\"1\"");
    return s;
}

// swissFonts only switches the font family; the sizes, colours and layout are the same for both.
QString Head(bool swissFonts)
{
    const QString family = swissFonts ? QStringLiteral("Swiss") : QStringLiteral("Roman");
    const QString right = QStringLiteral("ss:Horizontal=\"Right\" ss:Vertical=\"Center\"");
    const QString centre = QStringLiteral("ss:Horizontal=\"Center\" ss:Vertical=\"Center\"");
    QString s = QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                               "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
                               "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
                               " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
                               " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
                               " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
                               " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n"
                               " <DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\r\n"
                               "  <Author>Ormet Lab</Author>\r\n"
                               "  <LastAuthor>ORMET</LastAuthor>\r\n"
                               "  <Created>2012-06-13T04:08:29Z</Created>\r\n"
                               "  <LastSaved>2012-06-13T04:19:13Z</LastSaved>\r\n"
                               "  <Version>11.9999</Version>\r\n"
                               " </DocumentProperties>\r\n"
                               " <ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n"
                               "  <WindowHeight>9855</WindowHeight>\r\n"
                               "  <WindowWidth>21075</WindowWidth>\r\n"
                               "  <WindowTopX>240</WindowTopX>\r\n"
                               "  <WindowTopY>105</WindowTopY>\r\n"
                               "  <ProtectStructure>False</ProtectStructure>\r\n"
                               "  <ProtectWindows>False</ProtectWindows>\r\n"
                               " </ExcelWorkbook>\r\n"
                               " <Styles>\r\n"
                               "  <Style ss:ID=\"Default\" ss:Name=\"Normal\">\r\n"
                               "   <Alignment ss:Vertical=\"Center\"/>\r\n"
                               "   <Borders/>\r\n");
    s += QStringLiteral("   <Font %1/>\r\n").arg(Font(family, 12, "#000000", false, false));
    s += QStringLiteral("   <Interior/>\r\n   <NumberFormat/>\r\n   <Protection/>\r\n  </Style>\r\n");
    // s64, s65, s66 and s70 are the bold italic value colours for above, below, within and hypo.
    // s72 to s74 are plain versions that nothing in this file writes.
    s += StyleElement(QStringLiteral("s62"), {}, Font(family, 16, "#000000", true, false), {});
    s += StyleElement(QStringLiteral("s63"), {}, {}, {}, QStringLiteral("Short Date"));
    s += StyleElement(QStringLiteral("s64"), right, Font(family, 11, "#FFFFFF", true, true), QStringLiteral("#0000FF"));
    s += StyleElement(QStringLiteral("s65"), right, Font(family, 11, "#000000", true, true), QStringLiteral("#FF0000"));
    s += StyleElement(QStringLiteral("s66"), right, Font(family, 11, "#000000", true, true), QStringLiteral("#FFFF00"));
    s += StyleElement(QStringLiteral("s67"), {}, {}, {}, QStringLiteral("h:mm:ss"));
    s += StyleElement(QStringLiteral("s68"), centre, {}, QStringLiteral("#9999FF"));
    s += StyleElement(QStringLiteral("s69"), right, {}, {});
    s += StyleElement(QStringLiteral("s70"), right, Font(family, 11, "#000000", true, true), QStringLiteral("#008000"));
    s += StyleElement(QStringLiteral("s71"), right, {}, QStringLiteral("#9999FF"));
    s += StyleElement(QStringLiteral("s72"), right, Font(family, 11, "#FFFFFF", false, false),
                      QStringLiteral("#0000FF"));
    s += StyleElement(QStringLiteral("s73"), right, Font(family, 11, "#000000", false, false),
                      QStringLiteral("#FF0000"));
    s += StyleElement(QStringLiteral("s74"), right, Font(family, 11, "#000000", false, false),
                      QStringLiteral("#008000"));
    s += StyleElement(QStringLiteral("s76"), centre, Font(family, 16, "#000000", true, false), {});
    s += QStringLiteral(" </Styles>\r\n");
    // The translated sheet name is escaped because a translation could contain a quote or an
    // ampersand.
    s += QStringLiteral(" <Worksheet ss:Name=\"%1\">\r\n").arg(XmlEscaped(GetLangStr("Sheet1")));
    // Span="2" widens the first column and the two after it, so Date, Time and Slot are 93.75
    // points wide; column 4 (Value) defaults to the right-aligned style s69.
    s += QStringLiteral("  <Table x:FullColumns=\"1\" x:FullRows=\"1\" ss:DefaultColumnWidth=\"54\" "
                        "ss:DefaultRowHeight=\"13.5\">\r\n"
                        "   <Column ss:AutoFitWidth=\"0\" ss:Width=\"93.75\" ss:Span=\"2\"/>\r\n"
                        "   <Column ss:Index=\"4\" ss:StyleID=\"s69\" ss:AutoFitWidth=\"0\"/>\r\n");
    return s;
}

// A cell of ss:Type String; style empty for none. data is escaped here.
QString Cell(const QString &data, const QString &style = QString())
{
    // An empty style leaves out the attribute entirely, rather than writing an empty StyleID.
    const QString attributes = style.isEmpty() ? QString() : QStringLiteral(" ss:StyleID=\"%1\"").arg(style);
    return QStringLiteral("    <Cell%1><Data ss:Type=\"String\">%2</Data></Cell>\r\n")
        .arg(attributes, XmlEscaped(data));
}

QString LabelRow(const char *label, const QString &valueCell)
{
    // The label is translated here and wrapped in line breaks; valueCell arrives already built and
    // escaped by Cell.
    return QStringLiteral("   <Row>\r\n") + Cell(kCrLf + GetLangStr(label) + kCrLf) + valueCell +
           QStringLiteral("   </Row>\r\n");
}

QString HeaderRows(const ReportHeader &h)
{
    // Eight spaces push the target numbers in from the cell edge; the other values are wrapped in
    // line breaks instead.
    const QString eight(8, QLatin1Char(' '));
    // MergeAcross="6" spans the title over seven columns.
    QString s =
        QStringLiteral("   <Row ss:Height=\"20.25\" ss:StyleID=\"s62\">\r\n"
                       "    <Cell ss:MergeAcross=\"6\" ss:StyleID=\"s76\"><Data ss:Type=\"String\">%1</Data></Cell>\r\n"
                       "   </Row>\r\n")
            .arg(XmlEscaped(kCrLf + GetLangStr("Data List") + kCrLf));
    s += LabelRow("Patient:", Cell(kCrLf + h.patient + kCrLf + QStringLiteral("  ")));
    s += LabelRow("Gender:", Cell(kCrLf + h.gender + kCrLf));
    s += LabelRow("Date Range:", Cell(kCrLf + h.dateRange + kCrLf));
    // The report date is the only value without a leading line break, and it carries the
    // short-date style s63.
    s += LabelRow("Report Date:", Cell(h.reportDate + kCrLf, QStringLiteral("s63")));
    s += LabelRow("Unit:", Cell(kCrLf + h.unit + kCrLf));
    s += LabelRow("Provider:", Cell(kCrLf + h.provider + kCrLf));
    s += LabelRow("High Target:", Cell(eight + h.high));
    s += LabelRow("Low Target:", Cell(eight + h.low));
    s += LabelRow("Hypo Target:", Cell(eight + h.hypo));
    // The title and nine label rows fill rows 1 to 10, so explicit indexes 12 and 14 leave rows 11
    // and 13 empty.
    s += QStringLiteral("   <Row ss:Index=\"12\">\r\n");
    // The legend pairs each result with the same style that ValueStyle gives a reading cell of
    // that result.
    const std::pair<const char *, const char *> legend[] = {
        {"Above Target", "s64"}, {"Below Target", "s65"}, {"Within Target", "s66"}, {"Hypo", "s70"}};
    for (const auto &[text, style] : legend)
        s += Cell(GetLangStr(text) + kCrLf, QLatin1String(style));
    s += QStringLiteral("   </Row>\r\n   <Row ss:Index=\"14\">\r\n");
    // The Value title takes the right-aligned s71 to sit over right-aligned numbers, while the
    // other seven titles are centred with s68.
    for (const char *title : {"Date", "Time", "Slot", "Value", "Type", "Status", "SN", "Comments"})
        s += Cell(GetLangStr(title) + kCrLf, QLatin1String(qstrcmp(title, "Value") == 0 ? "s71" : "s68"));
    return s + QStringLiteral("   </Row>\r\n");
}

QString ValueStyle(TargetResult result)
{
    // Within and any value not listed in the switch both end at the final return and get s66.
    switch (result) {
    case TargetResult::Above:
        return QStringLiteral("s64");
    case TargetResult::Below:
        return QStringLiteral("s65");
    case TargetResult::Hypo:
        return QStringLiteral("s70");
    case TargetResult::Within:
        break;
    }
    return QStringLiteral("s66");
}

// text escaped as XmlEscaped does, appended to out; most texts need no change and are copied.
void AppendEscaped(QString &out, const QString &text)
{
    // Checks one UTF-16 unit at a time. Any surrogate, markup character, control character or
    // U+FFFE and U+FFFF makes the whole text go through XmlEscaped, which pairs surrogates through
    // UCS-4. For example, "a&b" stops at '&' and appends "a&amp;b".
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 0x20 && u < 0xD800 && u != '&' && u != '<' && u != '>' && u != '"') || u == 0x9 ||
                           u == 0xA || u == 0xD || (u >= 0xE000 && u <= 0xFFFD);
        if (!plain) {
            out += XmlEscaped(text);
            return;
        }
    }
    out += text;
}

// A reading's cell with its text and the line break after it; written straight into the row
// text, as this runs for every cell of every reading.
void AppendReadingCell(QString &out, const QString &data, QLatin1StringView style = {})
{
    // Unlike Cell, this appends straight into out, and the data is followed by a line break inside
    // the Data element.
    out += QLatin1String("    <Cell");
    if (!style.isEmpty()) {
        out += QLatin1String(" ss:StyleID=\"");
        out += style;
        out += QLatin1Char('"');
    }
    out += QLatin1String("><Data ss:Type=\"String\">");
    AppendEscaped(out, data);
    out += QLatin1String("\r\n</Data></Cell>\r\n");
}

void AppendReadingRow(QString &out, const ExcelReadingRow &r)
{
    out += QLatin1String("   <Row>\r\n");
    // Date and time get their number formats s63 and s67; slot, type, status, meter ID and comment
    // have no style.
    AppendReadingCell(out, r.date, QLatin1StringView("s63"));
    AppendReadingCell(out, r.time, QLatin1StringView("s67"));
    AppendReadingCell(out, r.slot);
    const QString valueStyle = ValueStyle(r.result);
    // The Latin-1 bytes are a temporary that lives until the end of this statement, which covers
    // the whole call that views them.
    AppendReadingCell(out, r.value, QLatin1StringView(valueStyle.toLatin1()));
    AppendReadingCell(out, r.type);
    AppendReadingCell(out, r.status);
    AppendReadingCell(out, r.meterId);
    AppendReadingCell(out, r.comment);
    out += QLatin1String("   </Row>\r\n");
}

// Closes the Table opened by Head, then writes fixed page setup, print and pane options before
// closing the worksheet and the workbook.
const char kTail[] = "  </Table>\r\n"
                     "  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n"
                     "   <PageSetup>\r\n"
                     "    <Header x:Margin=\"0.3\"/>\r\n"
                     "    <Footer x:Margin=\"0.3\"/>\r\n"
                     "    <PageMargins x:Bottom=\"0.75\" x:Left=\"0.7\" x:Right=\"0.7\" x:Top=\"0.75\"/>\r\n"
                     "   </PageSetup>\r\n"
                     "   <Print>\r\n"
                     "    <ValidPrinterInfo/>\r\n"
                     "    <PaperSizeIndex>9</PaperSizeIndex>\r\n"
                     "    <HorizontalResolution>600</HorizontalResolution>\r\n"
                     "    <VerticalResolution>600</VerticalResolution>\r\n"
                     "    <NumberofCopies>0</NumberofCopies>\r\n"
                     "   </Print>\r\n"
                     "   <Selected/>\r\n"
                     "   <Panes>\r\n"
                     "    <Pane>\r\n"
                     "     <Number>3</Number>\r\n"
                     "     <ActiveRow>9</ActiveRow>\r\n"
                     "     <ActiveCol>8</ActiveCol>\r\n"
                     "    </Pane>\r\n"
                     "   </Panes>\r\n"
                     "   <ProtectObjects>False</ProtectObjects>\r\n"
                     "   <ProtectScenarios>False</ProtectScenarios>\r\n"
                     "  </WorksheetOptions>\r\n"
                     " </Worksheet>\r\n"
                     "</Workbook>\r\n";

} // namespace

QString XmlEscaped(const QString &text)
{
    // The reservation is the input length: escapes make the output longer and dropped characters
    // make it shorter.
    QString out;
    out.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character above U+FFFF is tested and copied as one code
    // point.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'&':
            out += QStringLiteral("&amp;");
            break;
        case U'<':
            out += QStringLiteral("&lt;");
            break;
        case U'>':
            out += QStringLiteral("&gt;");
            break;
        case U'"':
            out += QStringLiteral("&quot;");
            break;
        default:
            if (AllowedInXml(c))
                out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

QByteArray BuildExcelExport(const ReportHeader &header, const std::vector<ExcelReadingRow> &rows, bool swissFonts)
{
    // Builds the head, rows and tail and joins them, giving exactly the bytes a piece-by-piece
    // writer gets.
    return ExcelExportHead(header, swissFonts) + ExcelExportRows(rows) + ExcelExportTail();
}

QStringList ExcelReadingFields()
{
    // Both value columns: the unit decides which one colours the cell.
    return {QLatin1String(col::fDate),    QStringLiteral("strFTime"),         QStringLiteral("fSlotTypeStr"),
            QStringLiteral("fCal_Value"), QStringLiteral("fValueTypeoldStr"), QStringLiteral("fValueStatusStr"),
            QLatin1String(col::fMeterID), QLatin1String(col::fComment),       QLatin1String(col::fValue1),
            QLatin1String(col::fValue2)};
}

QByteArray ExcelExportHead(const ReportHeader &header, bool swissFonts)
{
    // The head converts to UTF-8 as one piece, so ExcelExportRows can append to it without
    // splitting a character.
    return (Head(swissFonts) + HeaderRows(header)).toUtf8();
}

QByteArray ExcelExportRows(const std::vector<ExcelReadingRow> &rows)
{
    QString text;
    // Reserves about 640 characters per row as an estimate; longer rows simply let the string
    // grow.
    text.reserve(qsizetype(rows.size()) * 640);
    for (const ExcelReadingRow &row : rows)
        AppendReadingRow(text, row);
    return text.toUtf8();
}

QByteArray ExcelExportTail()
{
    // The same fixed bytes on every call; the tail is plain ASCII, so it needs no conversion.
    return QByteArray(kTail);
}

} // namespace vmk
