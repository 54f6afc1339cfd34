/*
 * Test doubles for the main-window and user-manager hooks that record calls instead of acting.
 * SetDateFrom appends each date, and the other two void hooks count their calls. AddingProvider
 * answers whatever the test puts in adding.
 */
#pragma once

#include "data/data_module_hooks.h"

#include <QList>

namespace vmk::test {

struct FakeMainWindow : MainWindowHooks {
    void SetDateFrom(const QDateTime &value) override { fromSet.append(value); }
    void UpdateCheckedCount() override { ++checkedCounts; }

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
