/*
 * Each test gets a new temporary root holding a delivered database built with administrator
 * password "admin-pw". The global paths point into that root, and the operator and quit flag are
 * reset. Tests seed rows with Exec and read them with Value, each through its own short-lived
 * connection. Connect then makes the data module, and TearDown destroys it before resetting the
 * globals again.
 */
#pragma once

// A delivered database in a fresh data root, its data module, and a fake UI, for the login and
// user management tests.

#include "core/globals.h"
#include "data/data_module.h"
#include "data/delivered_database.h"
#include "data/password_hash.h"
#include "data/sqlite_db.h"
#include "support/fake_ui_services.h"
#include "support/temp_dir.h"
#include "widgets/window_translation.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace vmk::test {

class UsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = QString::fromStdString(dir.path());
        QDir().mkpath(root + "/data/data");
        AppPath = root + "/";
        DebugPath = root + "/";
        DataRoot = root + "/data";
        database = DataRoot + "/data/data1.dat";
        // An ASSERT in SetUp stops the test before its body runs when the database cannot be
        // built.
        ASSERT_TRUE(BuildDeliveredDatabase(database, kKey, nullptr, "admin-pw"));
        CurrentOperator = TOperator();
        QuitRequested = false;
    }
    void TearDown() override
    {
        dm.reset();
        CurrentOperator = TOperator();
        QuitRequested = false;
    }
    void Exec(const QString &statement, const QVariantList &values = {})
    {
        SqliteDb db;
        ASSERT_TRUE(db.Open(database, kKey));
        db.Exec(statement, values);
    }
    QVariant Value(const QString &query, const QVariantList &values = {})
    {
        SqliteDb db;
        // An invalid QVariant when the database cannot be opened or the query gives no value;
        // callers cannot tell these apart.
        if (!db.Open(database, kKey))
            return {};
        const auto value = db.QueryValue(query, values);
        return value ? *value : QVariant();
    }
    // A provider with a hashed password.
    void AddProvider(int id, const QString &first, const QString &last, const QString &password)
    {
        // Every provider made here is stored with gender 1 and the "First,Last" full name the
        // provider combo shows.
        Exec("INSERT INTO Provider_Info (fID, fFirstName, fLastName, fFullName, fPassword, fGender) VALUES (?, ?, ?, "
             "?, ?, 1)",
             {id, first, last, first + "," + last, HashPassword(password)});
    }
    void Connect()
    {
        dm = std::make_unique<TDM>();
        // Windows are retranslated whenever this data module's language changes.
        TranslateWindowsOnChange(dm->LanMan);
    }

    static constexpr const char *kKey = "8317QWPkrtB";
    TempDir dir;
    ScopedFakeUi ui;
    QString database;
    std::unique_ptr<TDM> dm;
};

} // namespace vmk::test
