#pragma once

#include "data/data_module_hooks.h"

#include <QList>

namespace vmk::test {

struct FakeMainWindow : MainWindowHooks {
    bool Initialised() const override { return initialised; }
    QDate DateFrom() const override { return from; }
    void SetDateFrom(const QDateTime &value) override
    {
        fromSet.append(value);
        from = value.date();
    }
    QDate DateTo() const override { return to; }
    int DateRangeIndex() const override { return rangeIndex; }
    void UpdateCheckedCount() override { ++checkedCounts; }

    bool initialised = false;
    QDate from{2000, 1, 1};
    QDate to{2030, 12, 31};
    int rangeIndex = 7;
    QList<QDateTime> fromSet;
    int checkedCounts = 0;
};

struct FakeUserManager : UserManagerHooks {
    bool AddingProvider() const override { return adding; }
    void ShowPatientInfo() override { ++shown; }

    bool adding = false;
    int shown = 0;
};

} // namespace vmk::test
