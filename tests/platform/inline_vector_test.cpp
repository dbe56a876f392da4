// The small lists of a scene: entries kept inside the list until they outgrow it, then in a
// block of their own, with the same results either way.
#include <gtest/gtest.h>

#include <vector>

#include "platform/inline_vector.h"

namespace mp {
namespace {

using List = InlineVector<int*, 2>;

std::vector<int*> Entries(const List& list) { return std::vector<int*>(list.begin(), list.end()); }

TEST(InlineVector, AListKeepsItsEntriesInOrderWhetherTheyFitInsideOrHaveOutgrownIt) {
  int v[8] = {};
  struct Case {
    const char* name;
    size_t count;  // entries pushed first: 2 stay inside, 3 and 8 outgrow the list
  };
  for (const Case& c : {Case{"inside", 2}, Case{"just outgrown", 3}, Case{"grown twice", 8}}) {
    SCOPED_TRACE(c.name);
    List list;
    std::vector<int*> expected;
    for (size_t i = 0; i < c.count; ++i) {
      list.push_back(&v[i]);
      expected.push_back(&v[i]);
    }
    EXPECT_EQ(Entries(list), expected);
    EXPECT_EQ(list.size(), c.count);
    EXPECT_EQ(list.front(), &v[0]);
    EXPECT_EQ(list.back(), &v[c.count - 1]);

    // A copy has its own entries: changing one list leaves the other as it was.
    List copy = list;
    copy.erase(copy.begin());
    EXPECT_EQ(Entries(list), expected);
    expected.erase(expected.begin());
    EXPECT_EQ(Entries(copy), expected);

    // Insert at the front (which may outgrow the list), remove by value, erase the last.
    copy.insert(copy.begin(), &v[7]);
    expected.insert(expected.begin(), &v[7]);
    EXPECT_EQ(Entries(copy), expected);
    copy.remove(&v[7]);
    std::erase(expected, &v[7]);
    EXPECT_EQ(Entries(copy), expected);
    if (!copy.empty()) {
      copy.erase(copy.end() - 1);
      expected.pop_back();
    }
    EXPECT_EQ(Entries(copy), expected);

    // Assigning a short list to a grown one (and back) keeps exactly the new entries.
    List small{&v[5]};
    copy = small;
    EXPECT_EQ(Entries(copy), std::vector<int*>{&v[5]});
    small = list;
    EXPECT_EQ(Entries(small), Entries(list));
  }
}

}  // namespace
}  // namespace mp
