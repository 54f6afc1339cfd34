// The unit rule and the result against the targets, as every view and the transfer see them.

#include "core/globals.h"
#include "data/glucose.h"
#include "data/report_query_context.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Restores the unit settings and the unit-dependent names that a case changes.
class GlucoseUnitTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        GlobalOption.MeterSetting = saved_;
        ValueField = field_;
        ValueFormat = format_;
        HypoField = hypo_;
    }

private:
    TMeterSetting saved_ = GlobalOption.MeterSetting;
    QString field_ = ValueField, format_ = ValueFormat, hypo_ = HypoField;
};

// Every place that picks columns, decimals or a factor by the display unit must agree with the
// one rule: mg/dL exactly when UnitText equals DefaultUnit letter for letter.
TEST_F(GlucoseUnitTest, DisplayUnitIsMgPerDlExactlyWhenTheTextEqualsTheStoredUnit)
{
    const struct {
        const char *unitText;
        const char *defaultUnit;
        bool mgPerDl;
    } cases[] = {
        {"mg/dL", "mg/dL", true},   {"mmol/L", "mg/dL", false}, {"MG/DL", "mg/dL", false}, {"mg/dl", "mg/dL", false},
        {"mg/dL", "MG/DL", false},  {"mg/dL", "", false},       {"", "mg/dL", false},      {"", "", true},
        {"mmol/L", "mmol/L", true}, {"mg/dL ", "mg/dL", false},
    };
    for (const auto &c : cases) {
        const QString unit = QString::fromUtf8(c.unitText);
        SCOPED_TRACE(QStringLiteral("UnitText \"%1\", DefaultUnit \"%2\"").arg(unit, c.defaultUnit).toStdString());
        GlobalOption.MeterSetting.UnitText = unit;
        GlobalOption.MeterSetting.DefaultUnit = QString::fromUtf8(c.defaultUnit);
        EXPECT_EQ(IsStoredUnit(unit, QString::fromUtf8(c.defaultUnit)), c.mgPerDl);
        EXPECT_EQ(DisplayIsStoredUnit(), c.mgPerDl);
        EXPECT_EQ(UnitScaleOf(unit), c.mgPerDl ? 1.0f : 0.055555556f);
        EXPECT_EQ(ReportQueryContext::FromGlobals({}, {}, 0).mmol, !c.mgPerDl);
        SelectUnitNames();
        EXPECT_EQ(ValueField, c.mgPerDl ? "fValue1" : "fValue2");
        EXPECT_EQ(ValueFormat, c.mgPerDl ? "'0'" : "'0.0'");
        EXPECT_EQ(HypoField, c.mgPerDl ? "fTarget_Hypo" : "fTarget_Hypo2");
    }
}

TEST(GlucoseConversion, MmolIsMgDividedByEighteenUnrounded)
{
    EXPECT_DOUBLE_EQ(MmolFromMg(130), 130 / 18.0);
    EXPECT_DOUBLE_EQ(MmolFromMg(54), 3.0);
    EXPECT_EQ(kMmolUnitScale, float(1 / 18.0));
}

TEST(GlucoseResult, EachSideOfEachTargetInBothUnitsAndItsStoredCode)
{
    const GlucoseTargets targets{180, 80, 70};
    const struct {
        int reading; // mg/dL
        TargetResult result;
        int code;
    } cases[] = {{181, TargetResult::Above, 1}, {180, TargetResult::Within, 3}, {80, TargetResult::Within, 3},
                 {79, TargetResult::Below, 2},  {71, TargetResult::Below, 2},   {70, TargetResult::Hypo, 4},
                 {40, TargetResult::Hypo, 4}};
    for (const auto &c : cases) {
        EXPECT_EQ(ClassifyGlucose(c.reading, targets, 1.0f), c.result) << c.reading << " mg/dL";
        // A mmol/L value and a mmol/L target from the same mg/dL compare equal.
        EXPECT_EQ(ClassifyGlucose(MmolFromMg(c.reading), targets, kMmolUnitScale), c.result) << c.reading << " mmol/L";
        EXPECT_EQ(StoredResultCode(c.result), c.code) << c.reading;
    }
}

TEST(GlucoseResult, ThresholdsRoundToThousandthsWithHalvesToEven)
{
    EXPECT_DOUBLE_EQ(TargetThreshold(130, kMmolUnitScale), 7.222);
    // Exact halves in binary: 62.5 and 187.5 thousandths.
    EXPECT_DOUBLE_EQ(RoundToThousandths(0.0625), 0.062);
    EXPECT_DOUBLE_EQ(RoundToThousandths(0.1875), 0.188);
}

} // namespace
} // namespace vmk
