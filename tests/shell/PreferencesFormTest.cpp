/*
 * Checks three parts of the preferences form. CorrectPortText handles a typed COM port, and
 * PreferencesForm::From and CommitTo translate between Preferences and a 1-based language index.
 * ApplyPreferences writes the settings file and loads or drops the chosen language through a
 * started AppState.
 */
#include "shell/PreferencesForm.h"
#include "base/FileIo.h"
#include "session/AppState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrin {
namespace {

TEST(PreferencesForm, ComPortEditRules)
{
    struct Case {
        const char* typed;
        int previous;
        int port;
        const char* shown;
    };
    // Digits from 1 to 255 are taken, with leading zeros or a leading space allowed. A number over
    // 255, even twenty digits long, keeps the previous port, while zero, empty, signed or
    // non-numeric text falls to 1.
    const Case cases[] = {
        {"3", 1, 3, "3"},      {"30", 3, 30, "30"},
        {"300", 30, 30, "30"}, {"255", 25, 255, "255"},
        {"256", 25, 25, "25"}, {"0", 5, 1, "1"},
        {"", 5, 1, "1"},       {"abc", 5, 1, "1"},
        {"12x", 5, 1, "1"},    {"-4", 5, 1, "1"},
        {"07", 5, 7, "7"},     {"007", 5, 7, "7"},
        {" 9", 5, 9, "9"},     {"99999999999999999999", 17, 17, "17"},
    };
    for (const Case& c : cases) {
        const PortEdit edit = CorrectPortText(c.typed, c.previous);
        EXPECT_EQ(edit.port, c.port) << c.typed;
        EXPECT_EQ(edit.shown, c.shown) << c.typed;
    }
}

TEST(PreferencesForm, SelectsTheLanguageByExactName)
{
    const std::vector<TextCatalogue::LanguageFile> languages = {{"/p/a.lng", "DEUTSCH"}, {"/p/b.lng", "FRANCAIS"}};
    Preferences prefs;
    prefs.languageName = "FRANCAIS";
    // Index 2 picks languages[1]: the index counts from 1, with 0 meaning no language, and the
    // name must match including its case.
    EXPECT_EQ(PreferencesForm::From(prefs, languages).languageIndex, 2);
    prefs.languageName = "Francais";
    EXPECT_EQ(PreferencesForm::From(prefs, languages).languageIndex, 0);

    PreferencesForm form = PreferencesForm::From(prefs, languages);
    form.languageIndex = 1;
    form.comPort = 4;
    form.alwaysOnTop = true;
    form.CommitTo(prefs, languages);
    EXPECT_EQ(prefs.languageName, "DEUTSCH");
    EXPECT_EQ(prefs.comPort, 4);
    EXPECT_EQ(prefs.alwaysOnTop, 1);
    form.languageIndex = 0;
    form.CommitTo(prefs, languages);
    EXPECT_EQ(prefs.languageName, "0");
}

TEST(PreferencesForm, OkWritesTheChosenLanguageAndLoadsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
    for (int i = 0; i < 5; ++i) {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("%1.lng").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(names[i]) + "\r\n1101=" + names[i] + " New\r\n");
    }
    AppState state;
    state.Start(dir.path().toStdString());
    ASSERT_EQ(state.catalogue.LanguageCount(), 5);
    EXPECT_FALSE(state.catalogue.LanguageActive());

    PreferencesForm form = PreferencesForm::From(state.preferences, state.catalogue.Languages());
    // Index 3 selects Charlie, as the written name and the loaded slot show. The saved name is in
    // capitals although the .lng file wrote Charlie, and every field of the written file ends in
    // '\r'.
    form.languageIndex = 3;
    ApplyPreferences(state, form);

    const std::string written = ReadFileBytes(JoinPath(state.programFolder, "Kestrin.ini"), 4096);
    EXPECT_EQ(written, "Unknow\r1\r1\r1\r0\r0\r0\rCHARLIE\r");
    EXPECT_TRUE(state.catalogue.LanguageActive());
    EXPECT_EQ(state.catalogue.Slot(1101), "Charlie New");

    form.languageIndex = 0;
    ApplyPreferences(state, form);
    EXPECT_FALSE(state.catalogue.LanguageActive());
    EXPECT_EQ(state.preferences.languageName, "0");
}

}  // namespace
}  // namespace kestrin
