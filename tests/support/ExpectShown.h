#pragma once

#include "base/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrin::test {

// Every message, question and dialog the prompter showed, in order: kind,
// caption, text and icon.
inline void ExpectShown(const ScriptedPrompter& prompter, const std::vector<ScriptedPrompter::Shown>& expected,
                        const std::string& what)
{
    ASSERT_EQ(prompter.shown.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(prompter.shown[i].kind, expected[i].kind) << what << " #" << i;
        EXPECT_EQ(prompter.shown[i].caption, expected[i].caption) << what << " #" << i;
        EXPECT_EQ(prompter.shown[i].text, expected[i].text) << what << " #" << i;
        EXPECT_EQ(prompter.shown[i].icon, expected[i].icon) << what << " #" << i;
    }
}

}  // namespace kestrin::test
