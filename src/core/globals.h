#pragma once

// The program's settings and the state of the current login, in the plain global records that
// every part of the program reads directly.

#include <QColor>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace vmk {

// The range in mg/dL that a meter model measures unless Device_Type says otherwise; a patient's
// targets are bounded by it too.
inline constexpr int32_t kMeterRangeHigh = 600;
inline constexpr int32_t kMeterRangeLow = 20;

struct TMeterSetting {
    QString UnitText;         // display unit, "mg/dL" or "mmol/L"
    float UnitScale = 1.0f;   // stored mg/dL to display unit: 1 or 1/18
    QString FieldNames;       // field list of the last download
    QString DefaultUnit;      // unit in which values are stored ("mg/dL")
    QString DefaultMeterType; // last chosen meter model (fName of Device_Type)
    QString DefaultDll;       // library name of that model
    int32_t DefaultHighValue = 0;
    int32_t DefaultLowValue = 0;
    int32_t DefaultHypoValue = 0;
    int32_t RangeHi = kMeterRangeHigh; // readings above are stored as "HI"
    int32_t RangeLow = 10;             // readings below are stored as "LO"
};

struct TGlobalOption {
    QString Title;
    QString IconFile;
    QString LogoFile;
    QString BackgroundFile;
    int32_t LanguageID = 1033;
    // Bounds of the targets in mg/dL, then in mmol/L.
    float MaxHi = kMeterRangeHigh, MinHi = kMeterRangeLow, MaxLow = kMeterRangeHigh, MinLow = kMeterRangeLow;
    float MaxHi1 = 33.3f, MinHi1 = 1.1f, MaxLow1 = 33.3f, MinLow1 = 1.1f;
    TMeterSetting MeterSetting;
    uint32_t DisableColor = 15790320; // 00BBGGRR
    bool FirstStart = true;
};

struct TOperator {
    int32_t ProviderID = 0;
    int32_t PatientID = 0;
    int32_t TargetHi = 130;
    int32_t TargetLo = 110;
    int32_t TargetHypo = 90;
    QString ProviderName;
    QString DisplayName;
    QString AdminPassword;
    QDateTime LastRecordDate;
    QDateTime FirstTransferDate;
    int32_t LastUser = 0;
};

struct TDateSettingStructure {
    QString DecimalSeparator;
    char DateSeparator = '-';
    QString ShortDateFormat;
};

// The number and date formats in force for the whole program. Date and time formats use the
// format letters of date_format.h; the defaults are the program's own fixed formats.
struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('-');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("YY-MM-DD");
    QString LongDateFormat = QStringLiteral("YYYY-MM-DD");
    QString ShortTimeFormat = QStringLiteral("hh:mm");
    QString LongTimeFormat = QStringLiteral("hh:mm:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QString ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
    QString ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QString LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
};

struct TEditCont {
    const char *EditName;
    int32_t MaxLength;
};

extern QString AppPath;   // program folder, trailing "/"
extern QString DebugPath; // per-user folder ".../VorlenDMS/", trailing "/"
extern QString DataRoot;  // data folder, no trailing "/"

extern TGlobalOption GlobalOption;
extern TOperator CurrentOperator;
extern TDateSettingStructure SystemDateSettings;
extern TFormatSettings FormatSettings;

extern bool QuitRequested;
extern bool PrintersAvailable;
extern QString ValueField;  // "fValue1" or "fValue2"
extern QString ValueFormat; // "'0'" or "'0.0'"
extern QString HypoField;   // "fTarget_Hypo" or "fTarget_Hypo2"
extern QString SelectMeterName;
extern char UserDecimalSeparator;

} // namespace vmk
