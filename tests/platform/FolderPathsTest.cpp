// Whether a path lies below a folder, compared by path components.
#include "platform/FolderPaths.h"

#include <gtest/gtest.h>

// A shared beginning of the text is not enough: /d/pics-private starts like /d/pics but is a
// sibling.
TEST(FolderPaths, ComponentsNotPrefixesDecide)
{
    // Dots are resolved first, so /d/pics/sub/../../pics-private/a.png counts as
    // /d/pics-private/a.png. A folder is not below itself, and an empty folder has nothing below
    // it.
    const struct {
        const char* Folder;
        const char* Path;
        bool Below;
    } cases[] = {
        {"/d/pics", "/d/pics/a.png", true},
        {"/d/pics/", "/d/pics/sub/a.png", true},
        {"/d/pics", "/d/pics-private/a.png", false},
        {"/d/pics", "/d/picsa.png", false},
        {"/d/pics", "/d/pics", false},
        {"/d/pics", "/d/pics/", false},
        {"/d/pics", "/d/pics/../x.png", false},
        {"/d/pics", "/d/pics/sub/../../pics-private/a.png", false},
        {"/d/pics", "/d/a.png", false},
        {"/d/pics", "/", false},
        {"/d/pics", "", false},
        {"", "/d/pics/a.png", false},
        {"/", "/etc/passwd", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiesBelowFolder(QString::fromUtf8(c.Folder), QString::fromUtf8(c.Path)), c.Below)
            << c.Folder << " | " << c.Path;
}
