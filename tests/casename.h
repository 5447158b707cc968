#pragma once

// The name generator of the table-driven suites.  Each row of a case table carries its own
// `name`: a short identifier of letters, digits and underscores, unique in its table, that
// names the test case the same way in every build (GoogleTest refuses invalid or repeated
// names when it registers the cases).
//
//     INSTANTIATE_TEST_SUITE_P(Table, Fixture, testing::ValuesIn(kCases), CaseName());

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};
