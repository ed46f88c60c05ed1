#pragma once

#include <gtest/gtest.h>

#include <string>

namespace pigmavel::test {

// Names each row of a parameterised table after its `name` field, so a failure reads
// "Examples/ColorCubeTable.Bytes/WorkedExample".
struct RowName {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

} // namespace pigmavel::test
