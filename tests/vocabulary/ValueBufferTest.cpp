#include "vocabulary/ValueBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace zavek {
namespace {

std::string Bytes(const TValueBuffer& b) { return std::string(b.data(), b.size()); }
std::string Bytes(const std::vector<char>& v) { return std::string(v.data(), v.size()); }

// The buffer must read byte for byte like the vector it stands for, through
// every change the fields make, whether its bytes are stored or not.
TEST(ValueBuffer, ReadsLikeAVectorThroughEveryChange) {
  struct Step {
    const char* name;
    void (*onBuffer)(TValueBuffer&);
    void (*onVector)(std::vector<char>&);
  };
  const Step steps[] = {
      {"assign zeros", [](TValueBuffer& b) { b.assign(8002, 0); }, [](std::vector<char>& v) { v.assign(8002, 0); }},
      {"write text", [](TValueBuffer& b) { std::memcpy(b.data(), "abc", 4); },
       [](std::vector<char>& v) { std::memcpy(v.data(), "abc", 4); }},
      {"clear text", [](TValueBuffer& b) { b.ClearText(); }, [](std::vector<char>& v) { v[0] = 0; }},
      {"grow with x", [](TValueBuffer& b) { b.resize(8100, 'x'); }, [](std::vector<char>& v) { v.resize(8100, 'x'); }},
      {"shrink", [](TValueBuffer& b) { b.resize(10); }, [](std::vector<char>& v) { v.resize(10); }},
      {"assign range", [](TValueBuffer& b) { const std::string s = "range"; b.assign(s.begin(), s.end()); },
       [](std::vector<char>& v) { const std::string s = "range"; v.assign(s.begin(), s.end()); }},
      {"pad with zeros", [](TValueBuffer& b) { b.resize(8002); }, [](std::vector<char>& v) { v.resize(8002); }},
      {"assign filled", [](TValueBuffer& b) { b.assign(9000, 'q'); }, [](std::vector<char>& v) { v.assign(9000, 'q'); }},
      {"assign zeros again", [](TValueBuffer& b) { b.assign(8002, 0); },
       [](std::vector<char>& v) { v.assign(8002, 0); }},
      {"grow unstored", [](TValueBuffer& b) { b.resize(20000); }, [](std::vector<char>& v) { v.resize(20000); }},
      {"clear", [](TValueBuffer& b) { b.clear(); }, [](std::vector<char>& v) { v.clear(); }},
      // An empty stored buffer takes ClearText's store in its own room.
      {"clear text when empty", [](TValueBuffer& b) { b.ClearText(); }, [](std::vector<char>&) {}},
      {"grow after it", [](TValueBuffer& b) { b.resize(5, 'k'); }, [](std::vector<char>& v) { v.resize(5, 'k'); }},
  };
  TValueBuffer b;
  std::vector<char> v;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.onBuffer(b);
    s.onVector(v);
    ASSERT_EQ(b.size(), v.size());
    EXPECT_EQ(b.empty(), v.empty());
    EXPECT_TRUE(Bytes(b) == Bytes(v));
    const TValueBuffer copy = b;
    EXPECT_TRUE(Bytes(copy) == Bytes(v));
  }
}

TEST(ValueBuffer, AnEmptyStoredBufferHasRoomForClearText) {
  // Each way a stored buffer of no bytes comes about: a copy of an empty
  // stored one, an empty fill, an unstored one shrunk with a fill byte.
  TValueBuffer stored;
  stored.assign(4, 'a');
  stored.clear();
  TValueBuffer copy;
  copy = stored;
  TValueBuffer filled;
  filled.assign(0, 'x');
  TValueBuffer shrunk;
  shrunk.assign(8, 0);
  shrunk.resize(0, 'y');
  for (TValueBuffer* b : {&copy, &filled, &shrunk}) {
    b->ClearText();
    b->resize(2, 'k');
    EXPECT_EQ(std::string(std::as_const(*b).data(), 2), "kk");
  }
}

TEST(ValueBuffer, StoresItsBytesOnlyForAWriteAccess) {
  TValueBuffer b;
  b.assign(8002, 0);
  const TValueBuffer& view = b;
  EXPECT_EQ(view[0], 0);
  EXPECT_EQ(view[8001], 0);
  b.ClearText();
  EXPECT_FALSE(b.Stored());
  // Two unwritten buffers share the read-only zeros; writing one leaves the
  // other's bytes zero.
  TValueBuffer other;
  other.assign(8002, 0);
  char* p = b.data();
  EXPECT_TRUE(b.Stored());
  p[0] = 'z';
  EXPECT_EQ(std::as_const(other)[0], 0);
  // The storage stays where the write access found it.
  b.ClearText();
  EXPECT_EQ(b.data(), p);
  EXPECT_EQ(p[0], 0);
  // A buffer larger than the limit is stored at once.
  TValueBuffer big;
  big.assign(TValueBuffer::kLazyLimit + 1, 0);
  EXPECT_TRUE(big.Stored());
}

// A linked field reads another field's buffer through its slot: the slot
// must lead to the bytes written after it was handed out, and after the
// buffer was sized anew or moved.
TEST(ValueBuffer, ItsSlotFollowsTheBytes) {
  TValueBuffer b;
  b.assign(8002, 0);
  char** slot = b.DataSlot();
  EXPECT_EQ((*slot)[0], 0);
  EXPECT_FALSE(b.Stored());
  std::memcpy(b.data(), "abc", 4);
  EXPECT_STREQ(*slot, "abc");
  b.resize(9000, 'x');
  EXPECT_STREQ(*slot, "abc");
  EXPECT_EQ(*slot, b.data());
  TValueBuffer moved = std::move(b);
  EXPECT_STREQ(*moved.DataSlot(), "abc");
  EXPECT_EQ(*b.DataSlot(), nullptr);
  const TValueBuffer copy = moved;
  EXPECT_NE(*const_cast<TValueBuffer&>(copy).DataSlot(), *moved.DataSlot());
  moved.clear();
  EXPECT_EQ(moved.size(), 0u);
  EXPECT_EQ(*moved.DataSlot(), moved.data());
}

// Parts of the program keep the address of a field's value from a write
// access (a rule's field state, an index key); a new value within the
// buffer's room must land where that address points, as in a vector within
// its capacity.
TEST(ValueBuffer, AnAddressFromAWriteStaysValidWithinItsRoom) {
  struct Step {
    const char* name;
    std::function<void(TValueBuffer&)> change;
  };
  const std::string text = "new value";
  const Step steps[] = {
      {"assign of a text", [&](TValueBuffer& b) { b.assign(text.begin(), text.end()); }},
      {"assign of zeros", [](TValueBuffer& b) { b.assign(8002, 0); }},
      {"assign of a byte", [](TValueBuffer& b) { b.assign(100, 'z'); }},
      {"shrink", [](TValueBuffer& b) { b.resize(10); }},
      {"grow within the room", [](TValueBuffer& b) {
         b.resize(10);
         b.resize(8002, 'y');
       }},
      {"clear", [](TValueBuffer& b) { b.clear(); }},
      {"copy of an unwritten buffer", [](TValueBuffer& b) {
         TValueBuffer zeros;
         zeros.assign(8002, 0);
         b = zeros;
       }},
      {"copy of a written one", [](TValueBuffer& b) {
         TValueBuffer other;
         other.assign(50, 'q');
         b = other;
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    TValueBuffer b;
    b.assign(8002, 0);
    char* kept = b.data();
    std::memcpy(kept, "old", 4);
    step.change(b);
    EXPECT_EQ(b.data(), kept);
  }
  // More than the room moves the bytes, as a vector's growth does.
  TValueBuffer b;
  b.assign(16, 'a');
  b.resize(TValueBuffer::kLazyLimit * 2, 'b');
  EXPECT_EQ(b[15], 'a');
  EXPECT_EQ(b[16], 'b');
}

}  // namespace
}  // namespace zavek
