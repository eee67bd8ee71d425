#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace foundation {
// Failures show the kind with the value, so a number sent as text is visible.
inline void PrintTo(const Value& value, std::ostream* os) {
    *os << Value::kindName(value.kind()) << ' ' << value.description();
}
}  // namespace foundation

namespace vevizor {

// One row of an event enumeration's table: the value and what it must send.
template <class Event>
struct EventRow {
    Event event;
    std::string name;
    AnalyticsParameters parameters;
};

// Checks each row's name and parameters (kinds included), and that the rows cover `caseCount` cases.
template <class Event>
void expectEventTable(const std::vector<EventRow<Event>>& rows, size_t caseCount) {
    std::set<int> cases;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i) + " (" + row.name + ")");
        EXPECT_EQ(row.event.name(), row.name);
        EXPECT_EQ(row.event.parameters(), row.parameters);
        cases.insert(static_cast<int>(row.event.eventCase()));
    }
    EXPECT_EQ(cases.size(), caseCount) << "a case of the enumeration has no row";
}

}  // namespace vevizor
