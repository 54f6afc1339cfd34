#pragma once

// A patient (ID 5) with a hand-made set of readings for the log book, the statistics and the
// charts. Targets High 131, Low 110, Hypo 90 mg/dL, so that readings lie exactly on each target
// and High is 7.278 mmol/L, a value whose one-decimal text (7.3) lies above it.
//
//   2024-02-01 Thu 08:00 slot 1 250            (outside the March range)
//   2024-03-04 Mon 07:00 slot 1 131, 07:30 slot 1 100, 09:00 slot 2 200, 12:00 slot 3 90,
//                  23:30 slot 7 110, 03:00 slot 8 150, 10:00 slot 2 400 (status 2, never counted)
//   2024-03-05 Tue 07:00 slot 1 109, 13:00 slot 4 132, 18:00 slot 5 91, 20:00 slot 6 54
//   2024-03-10 Sun 08:00 slot 1 121
//   patient 6: 2024-03-04 07:00 slot 1 300 (another patient)

#include "data_module_fixture.h"

#include "data/report_query_context.h"

namespace vmk::test {

class ChartFixture : public DataModuleFixture {
protected:
    void SetUp() override
    {
        Connect();
        const QDate a(2024, 3, 4), b(2024, 3, 5), c(2024, 3, 10);
        Add(5, QDate(2024, 2, 1), QTime(8, 0), 1, 250);
        Add(5, a, QTime(7, 0), 1, 131);
        Add(5, a, QTime(7, 30), 1, 100);
        Add(5, a, QTime(9, 0), 2, 200);
        Add(5, a, QTime(12, 0), 3, 90);
        Add(5, a, QTime(23, 30), 7, 110);
        Add(5, a, QTime(3, 0), 8, 150);
        Add(5, a, QTime(10, 0), 2, 400, 2);
        Add(5, b, QTime(7, 0), 1, 109);
        Add(5, b, QTime(13, 0), 4, 132);
        Add(5, b, QTime(18, 0), 5, 91);
        Add(5, b, QTime(20, 0), 6, 54);
        Add(5, c, QTime(8, 0), 1, 121);
        Add(6, a, QTime(7, 0), 1, 300);
    }

    void Add(int patient, const QDate &date, const QTime &time, int slot, int value, int status = 1)
    {
        const QDateTime at(date, time);
        dm->ExecSQL("INSERT INTO Result_Log (fPatientID, fProviderID, fDateTime, fDate, fTime, fWeek, fSlotType, "
                    "fValue1, fValue2, fValueStatus, fValueType) VALUES (?, -1, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
                    {patient, at, date, time, date.dayOfWeek() % 7 + 1, slot, value, value / 18.0, status});
    }

    // March 2024 (custom range), or all readings, or a month without readings.
    static ReportQueryContext March(bool mmol = false)
    {
        ReportQueryContext context;
        context.patientId = 5;
        context.from = QDate(2024, 3, 1);
        context.to = QDate(2024, 3, 31);
        context.presetIndex = 7;
        context.mmol = mmol;
        context.targetHi = 131;
        context.targetLo = 110;
        context.targetHypo = 90;
        return context;
    }
    static ReportQueryContext AllReadings(bool mmol = false)
    {
        ReportQueryContext context = March(mmol);
        context.presetIndex = 0;
        context.from = context.to = QDate(2030, 1, 1); // ignored for preset 0
        return context;
    }
    static ReportQueryContext Empty(bool mmol = false)
    {
        ReportQueryContext context = March(mmol);
        context.from = QDate(2030, 1, 1);
        context.to = QDate(2030, 1, 31);
        return context;
    }

    SqliteDb &Db() { return dm->adoConn; }
};

} // namespace vmk::test
