#include "editors/EditSheetCaption.h"

#include "text/TextCatalogue.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

TEST(EditSheetCaption, NamesTheProjectFileOrANewFile)
{
    struct Case {
        const char* path;
        const char* file;
        bool isPath;
    };
    // The path "Unknow" counts as no file, like the empty path. Only a real path sets fileIsPath.
    const Case cases[] = {
        {"", "New file", false},
        {"Unknow", "New file", false},
        {"/home/ann/stock.KPR", "/home/ann/stock.KPR", true},
    };
    TextCatalogue catalogue;
    for (const Case& c : cases) {
        const EditSheetCaption caption = EditSheetCaptionFor(catalogue, c.path);
        EXPECT_EQ(caption.head + caption.file + caption.tail, std::string("Kestrin - [ ") + c.file + " ]");
        EXPECT_EQ(caption.fileIsPath, c.isPath);
    }
}

TEST(EditSheetCaption, TakesNameAndNewFileFromTheLanguage)
{
    TextCatalogue catalogue;
    catalogue.SetSlot(2, "Formular");
    catalogue.SetSlot(3, "Neue Datei");
    catalogue.SetLanguageActive(true);

    EditSheetCaption caption = EditSheetCaptionFor(catalogue, "");
    EXPECT_EQ(caption.head + caption.file + caption.tail, "Formular - [ Neue Datei ]");
    caption = EditSheetCaptionFor(catalogue, "/tmp/a.KPR");
    EXPECT_EQ(caption.head + caption.file + caption.tail, "Formular - [ /tmp/a.KPR ]");
}

}  // namespace
}  // namespace kestrin
