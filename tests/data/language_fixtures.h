#pragma once

#include "data/language_manager.h"
#include "data_module_fixture.h"
#include "support/temp_dir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vmk::test {

// A language manager over a program folder with the Finnish (1035) texts of a few window words,
// an empty Chinese folder (2052) and two folders that name no language.
class LanguageFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir root(QString::fromStdString(dir.path()));
        root.mkdir("1035");
        root.mkdir("2052");
        root.mkdir("notalanguage");
        root.mkdir("0042");
        WriteTextFile(dir.file("1035/Vmk.lng"), "OK=Selvä\nCancel=Peruuta\nFile=Tiedosto\n"
                                                "Page=Sivu\nWindow=Ikkuna\n");
        man.SetLanguagePath(QString::fromStdString(dir.path()) + "/");
    }
    TempDir dir;
    TLanguageManager man;
};

// A data module whose program folder holds the Finnish (1035) day, month and list names, a
// Chinese folder and a folder (3000) of a language without a name.
class LanguagesFixture : public DataModuleFixture {
protected:
    void SetUp() override
    {
        for (const char *id : {"1035", "2052", "3000"})
            QDir().mkpath(AppPath + id);
        WriteTextFile((AppPath + "1035/Vmk.lng").toStdString(),
                      "Sunday=sunnuntai\nSUN=SU\nJanuary=tammikuu\nAll=Kaikki\nMale=Mies\nOK=Selvä\n");
        Connect();
    }
};

} // namespace vmk::test
