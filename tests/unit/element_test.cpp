#include "elements/ff_element.h"

#include <gtest/gtest.h>

#include "support/fake_capture_context.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "elements/element_arena.h"
#include "elements/html/attribute_list.h"
#include "output/rect.h"
#include "elements/shared_path.h"
#include "snapshot/snapshot_generator.h"
#include "Fennix.h"

#include "support/xml_stream.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ELEMENT_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ELEMENT_TEST_ASAN 1
#endif
#ifdef ELEMENT_TEST_ASAN
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(room, size) ((void)(room), (void)(size))
#endif

namespace tessivane {
namespace {

using testing::TestStream;

// A minimal element recording what happens to it.
class ProbeElement : public FFElement {
 public:
  ProbeElement(std::u16string id, FFElementType type, std::string* log = nullptr)
      : FFElement(testing::DetachedTestContext()), id_(std::move(id)), type_(type), log_(log) {}
  bool IsVisible() const override { return true; }
  std::u16string_view GetId() const override { return id_; }
  FFElementType GetElementType() const override { return type_; }
  int WriteHTMLToStream(const XMLUtilWrapper&, XMLStream) override { return 0; }
  int CaptureProperties() override { return captureResult; }
  int PerformControlCommands() override { return commandResult; }
  bool IsHidden() const override { return false; }
  void PostProcessElement() override { Log("P"); }
  void ReleaseNode() override { Log("R"); }
  int WriteQueryResultsToStream(const XMLUtilWrapper& xml, XMLStream s) override {
    if (writesResults) xml.WriteTag(s, u"[q]");
    return 0;
  }
  int WriteJavaScriptInvocationResultsToStream(const XMLUtilWrapper& xml, XMLStream s) override {
    if (writesResults) xml.WriteTag(s, u"[j]");
    return 0;
  }

  int captureResult = 0;
  int commandResult = 0;
  bool writesResults = false;

 private:
  void Log(const char* what) {
    if (log_) *log_ += what + std::string(id_.begin(), id_.end()) + " ";
  }
  std::u16string id_;
  FFElementType type_;
  std::string* log_;
};

TEST(ElementType, EveryCodeHasItsArchetype) {
  const char16_t* expected[] = {
      u"Window", u"PushButton", u"RadioButton", u"CheckButton", u"GenericControl", u"PushButton",
      u"Menu", u"ComboBox", u"EditBox", u"Window", u"ListBox", u"NavigationField", u"Tree",
      u"Image", u"PushButton", u"Label", u"Label", u"TabBar", u"TabItem", u"HTMLLink", u"Window",
      u"Window", u"ListBox", u"ComboBox", u"PushButton", u"RadioButton", u"CheckButton",
      u"EditBox", u"HTMLElement", u"EditBox", u"PushButton", u"HTMLElement", u"HTMLElement",
      u"HTMLElement", u"HTMLElement", u"HTMLElement", u"HTMLTable", u"HTMLElement",
      u"HTMLElement", u"HTMLElement", u"HTMLElement", u"HTMLElement", u"HTMLElement",
      u"HTMLElement", u"HTMLElement", u"HTMLElement", u"HTMLElement", u"Menu", u"Menu",
      u"ProgressBar", u"HTMLElement", u"HTMLElement", u"HTMLElement"};
  static_assert(std::size(expected) == kElementTypeCount);
  for (int32_t code = 0; code < kElementTypeCount; ++code) {
    EXPECT_EQ(std::u16string(ArchetypeName(code)), expected[code]) << code;
  }
  EXPECT_EQ(std::u16string(ArchetypeName(-1)), u"UNKNOWN");
  EXPECT_EQ(std::u16string(ArchetypeName(kElementTypeCount)), u"UNKNOWN");
}

TEST(Element, EnvelopeWithAndWithoutChildren) {
  XMLUtilWrapper xml;
  ProbeElement root(u"R<1>", kXULWindow);
  auto* child = new ProbeElement(u"C", kXULButton);
  child->writesResults = true;
  root.AddChild(child);

  TestStream alone;
  ASSERT_EQ(root.WriteToStream(xml, alone, false), 0);
  const std::string props =
      "<PROPERTIES><PROP><NAME>Subtype</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>Window</VALUE></PROP>"
      "<PROP><NAME>Supported Control Commands</NAME><HIDDEN>TRUE</HIDDEN><TYPE>STRING</TYPE><VALUE></VALUE></PROP>"
      "</PROPERTIES>";
  EXPECT_EQ(alone.Utf8(), "<OBJECT><ID>R&lt;1&gt;</ID><TYPE>Window</TYPE><HIDDEN>FALSE</HIDDEN>" + props + "</OBJECT>");

  TestStream whole;
  ASSERT_EQ(root.WriteToStream(xml, whole, true), 0);
  const std::string childProps =
      "<PROPERTIES><PROP><NAME>Subtype</NAME><HIDDEN>FALSE</HIDDEN><TYPE>STRING</TYPE><VALUE>PushButton</VALUE></PROP>"
      "<PROP><NAME>Supported Control Commands</NAME><HIDDEN>TRUE</HIDDEN><TYPE>STRING</TYPE><VALUE></VALUE></PROP>"
      "</PROPERTIES>";
  EXPECT_EQ(whole.Utf8(),
            "<OBJECT><ID>R&lt;1&gt;</ID><TYPE>Window</TYPE><HIDDEN>FALSE</HIDDEN>" + props +
                "<CHILDREN><OBJECT><ID>C</ID><TYPE>PushButton</TYPE><HIDDEN>FALSE</HIDDEN>" + childProps +
                "<CHILDREN></CHILDREN>[q][j]</OBJECT></CHILDREN></OBJECT>");
}

TEST(Element, CaptureStopsAtAFailedCommand) {
  ProbeElement element(u"E", kHTMLDiv);
  element.commandResult = -521;
  element.captureResult = -1;
  EXPECT_EQ(element.Capture(), -521);
  element.commandResult = 0;
  EXPECT_EQ(element.Capture(), -1);
}

TEST(Element, TreeOperations) {
  std::string log;
  ProbeElement root(u"A", kXULWindow, &log);
  auto* frame = new ProbeElement(u"F", kHTMLFrame, &log);
  auto* inner = new ProbeElement(u"X", kHTMLIFrame, &log);
  auto* twin = new ProbeElement(u"A", kHTMLDiv, &log);
  root.AddChild(frame);
  frame->AddChild(inner);
  frame->AddChild(twin);

  EXPECT_EQ(root.FindElementById(u"A"), &root);  // a parent wins over a descendant
  EXPECT_EQ(root.FindElementById(u"X"), inner);
  EXPECT_EQ(root.FindElementById(u"Y"), nullptr);
  EXPECT_EQ(inner->FindEnclosingBrowser(), frame);
  EXPECT_EQ(frame->FindEnclosingBrowser(), nullptr);

  std::vector<FFElement*> frames;
  root.CollectElementsOfType(kHTMLIFrame, frames);
  EXPECT_EQ(frames, std::vector<FFElement*>{inner});

  EXPECT_EQ(root.PostProcess(), 0);
  EXPECT_EQ(log, "PA PF PX RX PA RA RF RA ");  // parents first, nodes released after their subtree

  root.AddChild(twin);  // moving re-parents
  EXPECT_EQ(frame->GetChildCount(), 1u);
  EXPECT_EQ(twin->GetParent(), &root);
  EXPECT_EQ(root.GetChildren().back(), twin);
  root.AddChild(nullptr);
  EXPECT_EQ(root.GetChildCount(), 2u);
}

TEST(Element, DeepTreesAreDestroyedAndSearchedWithoutRecursion) {
  auto root = std::make_unique<ProbeElement>(u"0", kHTMLDiv);
  FFElement* tip = root.get();
  for (int depth = 1; depth <= 200000; ++depth) {
    auto* next = new ProbeElement(u"n", kHTMLDiv);
    tip->AddChild(next);
    tip = next;
  }
  EXPECT_EQ(root->FindElementById(u"missing"), nullptr);
  EXPECT_EQ(root->PostProcess(), 0);
  root.reset();
}

// The children's ids in order, and in reverse order.
std::string Order(const FFElement& parent) {
  std::string forward, backward;
  for (FFElement* child : parent.GetChildren()) forward += std::string(child->GetId().begin(), child->GetId().end());
  for (auto it = parent.GetChildren().rbegin(); it != parent.GetChildren().rend(); ++it) {
    backward += std::string((*it)->GetId().begin(), (*it)->GetId().end());
  }
  return forward + "/" + backward + "/" + std::to_string(parent.GetChildCount());
}

TEST(Element, ChildListKeepsItsOrderThroughInsertsMovesAndRemovals) {
  ProbeElement root(u"R", kXULWindow);
  ProbeElement other(u"O", kXULWindow);
  auto* a = new ProbeElement(u"a", kHTMLDiv);
  auto* b = new ProbeElement(u"b", kHTMLDiv);
  auto* c = new ProbeElement(u"c", kHTMLDiv);
  auto* d = new ProbeElement(u"d", kHTMLDiv);
  EXPECT_EQ(Order(root), "//0");
  root.AddChild(a);
  root.AddChild(b);
  root.InsertChild(c, 1);    // in the middle
  root.InsertChild(d, 99);   // past the end: last
  EXPECT_EQ(Order(root), "acbd/dbca/4");
  root.InsertChildAfter(d, nullptr);  // null: first
  root.InsertChildAfter(a, b);        // after the last one
  EXPECT_EQ(Order(root), "dcba/abcd/4");
  root.InsertChildAfter(b, &other);   // not a child here: first
  EXPECT_EQ(Order(root), "bdca/acdb/4");
  root.RemoveChild(d);
  root.RemoveChild(d);  // no longer linked: nothing
  EXPECT_EQ(Order(root), "bca/acb/3");
  other.AddChild(d);    // removed, then taken by another parent
  other.AddChild(b);    // moved from the first one
  other.InsertChild(a, 0);
  EXPECT_EQ(Order(root), "c/c/1");
  EXPECT_EQ(Order(other), "adb/bda/3");
  EXPECT_EQ(root.GetChildren().front(), c);
  EXPECT_EQ(other.GetChildren().back(), b);
}

// An element that counts its destructions and carries a heap string, so that a leak or a
// double destruction shows (with the sanitizers) as well as in the count.
class CountedElement : public ProbeElement {
 public:
  CountedElement(int* destroyed, size_t payload = 0)
      : ProbeElement(u"counted element with a long id", kHTMLDiv), destroyed_(destroyed),
        payload_(payload, u'x') {}
  ~CountedElement() override { ++*destroyed_; }

 private:
  int* destroyed_;
  std::u16string payload_;
};

// An element larger than a quarter block: it gets a block of its own.
class LargeElement : public CountedElement {
 public:
  using CountedElement::CountedElement;
  std::array<char, FFElementArena::kBlockSize / 2> room{};
};

TEST(ElementArena, ElementsAreDestroyedWithTheirTreeWhateverTheyLiveIn) {
  int destroyed = 0;
  int made = 0;
  {
    FFElementArena arena;
    EXPECT_EQ(arena.BlockCount(), 0u);
    auto root = std::unique_ptr<FFElement>(new (&arena) CountedElement(&destroyed));
    ++made;
    FFElement* parent = root.get();
    for (int i = 0; i < 1000; ++i) {
      // Arena and heap elements mixed, as a capture mixes page and chrome elements.
      FFElement* child = i % 3 == 0 ? new CountedElement(&destroyed, 40)
                                    : new (&arena) CountedElement(&destroyed, 40);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(child) % alignof(std::max_align_t), 0u);
      parent->AddChild(child);
      ++made;
      if (i % 10 == 0) parent = child;
    }
    EXPECT_GT(arena.BlockCount(), 1u);
    const size_t blocks = arena.BlockCount();
    FFElement* large = new (&arena) LargeElement(&destroyed);
    ++made;
    EXPECT_EQ(arena.BlockCount(), blocks + 1);
    root->AddChild(large);
    FFElement* small = new (&arena) CountedElement(&destroyed);  // still fits the current block
    ++made;
    EXPECT_EQ(arena.BlockCount(), blocks + 1);
    root->AddChild(small);
    FFElement* null = new (static_cast<FFElementArena*>(nullptr)) CountedElement(&destroyed);
    ++made;
    root->AddChild(null);

    // A subtree deleted early, then the rest: each element once, in any order.
    FFElement* subtree = *root->GetChildren().begin();
    root->RemoveChild(subtree);
    const int before = destroyed;
    delete subtree;
    EXPECT_GT(destroyed, before);
    root.reset();
    EXPECT_EQ(destroyed, made);
  }
  EXPECT_EQ(destroyed, made);
}

// An element that can be marked as holding nothing to free, as a captured page element is.
class MarkableElement : public FFElement {
 public:
  explicit MarkableElement(int* destroyed, FFCaptureContext& context = testing::DetachedTestContext())
      : FFElement(context), destroyed_(destroyed) {}
  ~MarkableElement() override { ++*destroyed_; }
  void MarkInert(bool inert) { SetInert(inert); }
  bool IsVisible() const override { return true; }
  std::u16string_view GetId() const override { return u"m"; }
  FFElementType GetElementType() const override { return kHTMLDiv; }
  int WriteHTMLToStream(const XMLUtilWrapper&, XMLStream) override { return 0; }
  int CaptureProperties() override { return 0; }
  bool IsHidden() const override { return false; }

 private:
  int* destroyed_;
};

// The states the arena lists its elements with: inert, freed, or neither.
struct ListedStates {
  size_t inert = 0, freed = 0, live = 0;
};
ListedStates StatesOf(const FFElementArena& arena) {
  ListedStates states;
  arena.ForEachElement([&](void* element, uintptr_t state) {
    EXPECT_NE(element, nullptr);
    if (state & FFElementArena::kElementFreed) {
      ++states.freed;
    } else if (state & FFElementArena::kElementInert) {
      ++states.inert;
    } else {
      ++states.live;
    }
  });
  return states;
}

// Deleting a capture's elements: those on the heap through the tree, those in the arena from
// its list. Inert elements are never read (under AddressSanitizer they are poisoned first, so
// a read would be reported) nor destroyed; elements deleted early are not deleted again;
// every other element is destroyed once, linked or not, at any depth.
TEST(ElementArena, DeletingACaptureDestroysFromTheListAndReadsNoInertElement) {
  FFElementArena arena;
  int destroyed = 0;
  int expected = 0;  // destructions still to come
  std::vector<std::unique_ptr<FFElement>> roots;
  auto* chrome = new MarkableElement(&destroyed);  // a heap root, as the chrome's elements are
  roots.emplace_back(chrome);
  chrome->AddChild(new MarkableElement(&destroyed));
  expected += 2;

  // A chain of 100,000 page elements below it, every other one inert.
  std::vector<MarkableElement*> inert;
  FFElement* tip = chrome;
  for (int i = 0; i < 100000; ++i) {
    auto* element = new (&arena) MarkableElement(&destroyed);
    tip->AddChild(element);
    tip = element;
    if (i % 2 == 1) {
      element->MarkInert(true);
      inert.push_back(element);
    } else {
      ++expected;
    }
  }
  // Marked, then unmarked (as an element given a label after its capture): destroyed.
  auto* relabelled = new (&arena) MarkableElement(&destroyed);
  relabelled->MarkInert(true);
  relabelled->MarkInert(false);
  chrome->AddChild(relabelled);
  // A page element as a root, and one never linked (a capture that failed before linking it).
  roots.emplace_back(new (&arena) MarkableElement(&destroyed));
  new (&arena) MarkableElement(&destroyed);
  expected += 3;
  // A subtree deleted early, its inert child with it: both freed in the list.
  auto* early = new (&arena) MarkableElement(&destroyed);
  auto* earlyChild = new (&arena) MarkableElement(&destroyed);
  earlyChild->MarkInert(true);
  early->AddChild(earlyChild);
  delete early;
  EXPECT_EQ(destroyed, 1);
  destroyed = 0;
  // A stack element is never marked: unmarking it reads nothing outside it.
  int stackDestroyed = 0;
  MarkableElement onStack(&stackDestroyed);
  onStack.MarkInert(false);

  EXPECT_EQ(arena.ElementCount(), 100005u);
  ListedStates before = StatesOf(arena);
  EXPECT_EQ(before.inert, 50000u);
  EXPECT_EQ(before.freed, 2u);
  EXPECT_EQ(before.live, 50003u);

  for (MarkableElement* element : inert) {
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(element) - alignof(std::max_align_t),
                              alignof(std::max_align_t) + sizeof(MarkableElement));
  }
  FFElement::DeleteCaptureElements(roots, arena);
  EXPECT_TRUE(roots.empty());
  EXPECT_EQ(destroyed, expected);
  ListedStates after = StatesOf(arena);
  EXPECT_EQ(after.inert, 50000u);
  EXPECT_EQ(after.freed, 50005u);
  EXPECT_EQ(after.live, 0u);
}

// A chrome element's children that all live in the capture's arena are left to the arena's
// list when the capture is deleted, never read (under AddressSanitizer they are poisoned
// first, so a read would be reported). A child outside the arena (made on the heap) makes its
// parent's children be visited; moving it to another parent, or linking and unlinking an
// element on the stack, leaves the count right. Every element is destroyed once.
TEST(ElementArena, DeletingACaptureLeavesTheArenaChildrenOfChromeElementsUnread) {
  FennixConfiguration* configuration = nullptr;
  ASSERT_EQ(CreateCaptureConfiguration(&configuration), 0);
  int destroyed = 0, stackDestroyed = 0;
  {
    auto generator = std::make_unique<FFSnapshotGenerator>(nullptr, u"/opt/host", configuration, nullptr, nullptr);
    FFSnapshotGenerator* g = generator.get();
    FFElementArena& arena = g->ElementArena();
    std::vector<MarkableElement*> unread;
    auto chrome = [&] {
      auto* element = new MarkableElement(&destroyed, *g);
      g->AddRoot(std::unique_ptr<FFElement>(element));
      return element;
    };
    auto inArena = [&](FFElement* parent, bool inert) {
      auto* element = new (&arena) MarkableElement(&destroyed, *g);
      parent->AddChild(element);
      if (inert) {
        element->MarkInert(true);
        unread.push_back(element);
      }
      return element;
    };
    // Only page elements below it: none is read.
    MarkableElement* browser = chrome();
    for (int i = 0; i < 1000; ++i) inArena(browser, true);
    MarkableElement onStack(&stackDestroyed, *g);
    browser->AddChild(&onStack);
    browser->RemoveChild(&onStack);
    // Page elements and a heap element: visited, each destroyed once.
    MarkableElement* mixed = chrome();
    for (int i = 0; i < 3; ++i) inArena(mixed, false);
    mixed->AddChild(new MarkableElement(&destroyed, *g));
    // A heap child moved away: the page elements left behind are not read.
    MarkableElement* left = chrome();
    auto* moved = new MarkableElement(&destroyed, *g);
    left->AddChild(moved);
    inArena(left, true);
    mixed->AddChild(moved);
    for (MarkableElement* element : unread) {
      ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(element) - alignof(std::max_align_t),
                                alignof(std::max_align_t) + sizeof(MarkableElement));
    }
    generator.reset();
    // Three chrome roots, their two heap children and the three live page elements.
    EXPECT_EQ(destroyed, 8);
  }
  EXPECT_EQ(stackDestroyed, 1);
  DeleteCaptureConfiguration(configuration);
}

// An element's text in an arena or on the heap (no arena): the same units either way, moves
// hand the text over, and heap texts are freed (LeakSanitizer checks).
TEST(ArenaText, KeepsItsUnitsInAnArenaOrOnTheHeap) {
  FFElementArena arena;
  for (FFElementArena* where : {&arena, static_cast<FFElementArena*>(nullptr)}) {
    SCOPED_TRACE(where ? "arena" : "heap");
    FFArenaText text(where, std::u16string_view(u"4100:HTML:DIV:17\0x", 18));
    EXPECT_EQ(text.View(), std::u16string_view(u"4100:HTML:DIV:17\0x", 18));
    EXPECT_EQ(text.View().data()[18], u'\0');  // terminated for the XML library
    EXPECT_EQ(text.Text().get(), std::u16string(u"4100:HTML:DIV:17\uFFFDx"));
    FFArenaText moved(std::move(text));
    EXPECT_TRUE(text.Empty());
    EXPECT_EQ(moved.View().size(), 18u);
    FFArenaText other(where, u"other");
    other = std::move(moved);
    EXPECT_EQ(other.View().substr(0, 4), u"4100");
    FFArenaText empty(where, std::u16string_view());
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.View(), u"");
  }
}

// Attribute lists and arrays of values in an arena or on the heap (no arena): sorted by name,
// a repeated name keeping the value read last, every text terminated; moves hand the block
// over, and heap blocks are freed (LeakSanitizer checks).
TEST(ArenaText, AttributeListsAndArraysKeepTheirEntriesInAnArenaOrOnTheHeap) {
  FFElementArena arena;
  for (FFElementArena* where : {&arena, static_cast<FFElementArena*>(nullptr)}) {
    SCOPED_TRACE(where ? "arena" : "heap");
    FFAttributeList::Read read{{u"title", u"first"}, {u"href", u"a.html"}, {u"title", u"last"},
                               {u"", u""}, {std::u16string(u"d\0t", 3), std::u16string(5000, u'v')}};
    FFAttributeList list(where, read);
    EXPECT_EQ(list.InArena(), where != nullptr);
    std::vector<std::pair<std::u16string, std::u16string>> seen;
    for (const auto& [name, value] : list) seen.emplace_back(name, value);
    EXPECT_EQ(seen, (std::vector<std::pair<std::u16string, std::u16string>>{
                        {u"", u""}, {std::u16string(u"d\0t", 3), std::u16string(5000, u'v')},
                        {u"href", u"a.html"}, {u"title", u"last"}}));
    for (const FFAttributeList::Entry& entry : list.Entries()) {
      EXPECT_EQ(entry.Shown(), u"[" + std::u16string(entry.Name()) + u"]");
      EXPECT_EQ(entry.Shown().data()[entry.Shown().size()], u'\0');
      EXPECT_EQ(entry.Value().data()[entry.Value().size()], u'\0');
    }
    FFAttributeList moved(std::move(list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.InArena());  // an empty list frees nothing
    FFAttributeList::Read other{{u"id", u"x"}};
    FFAttributeList assigned(where, other);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.size(), 4u);

    const Rect rects[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    FFArenaArray<Rect> array(where, rects);
    FFArenaArray<Rect> taken(std::move(array));
    EXPECT_TRUE(array.empty());
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_TRUE(taken.begin()[1] == (Rect{5, 6, 7, 8}));
    taken = FFArenaArray<Rect>(where, std::span<const Rect>(rects, 1));
    EXPECT_EQ(taken.size(), 1u);
  }
}

// Paths whose pieces live on the heap, in an arena, or both: each reads back whole, shares
// its prefix, and outlives the handles it was made from (the heap pieces it needs stay
// counted; LeakSanitizer reports any piece left behind).
TEST(SharedPath, PiecesOnTheHeapAndInAnArenaReadBackAndShareTheirPrefixes) {
  FFElementArena arena;
  struct Case {
    const char* name;
    FFElementArena* first;   // where the first piece goes
    FFElementArena* second;  // and the second
    bool inArena;            // where the second piece ends up
  };
  const Case cases[] = {
      {"heap, heap", nullptr, nullptr, false},
      {"arena, arena", &arena, &arena, true},
      {"arena, then heap", &arena, nullptr, false},
      // A counted prefix keeps the next piece counted, so that nothing in the arena holds a
      // heap piece it would never release.
      {"heap, then arena asked", nullptr, &arena, false},
  };
  std::vector<SharedPath> kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedPath second;
    {
      SharedPath first(SharedPath(), u"/html[1]/body[1]", c.first);
      second = SharedPath(first, u"/div[2]", c.second);
      EXPECT_EQ(first.InArena(), c.first != nullptr);
      SharedPath sibling(first, u"/p[1]", c.second);
      EXPECT_EQ(sibling.ToString(), u"/html[1]/body[1]/p[1]");
    }
    EXPECT_EQ(second.InArena(), c.inArena);
    EXPECT_EQ(second.Length(), 23u);
    EXPECT_EQ(second.ToString(), u"/html[1]/body[1]/div[2]");
    EXPECT_TRUE(second == u"/html[1]/body[1]/div[2]");
    EXPECT_FALSE(second == u"/html[1]/body[1]/div[3]");
    SharedPath empty(second, u"", c.second);
    EXPECT_EQ(empty.ToString(), second.ToString());
    SharedPath copy = second;
    copy = SharedPath(copy, u"/a[1]", c.second);
    EXPECT_EQ(copy.ToString(), u"/html[1]/body[1]/div[2]/a[1]");
    kept.push_back(std::move(copy));
  }
  EXPECT_EQ(kept.back().ToString(), u"/html[1]/body[1]/div[2]/a[1]");

  // A chain as long as a deep page is deep is released without recursion.
  SharedPath deep;
  for (int i = 0; i < 100000; ++i) deep = SharedPath(deep, u"/div[1]");
  EXPECT_EQ(deep.Length(), 700000u);
  kept.clear();
}

}  // namespace
}  // namespace tessivane

namespace tessivane {
namespace {

// A list-like element whose entries follow its child elements.
class ItemOwner : public ProbeElement {
 public:
  using ProbeElement::ProbeElement;
  int WriteItemRecordsToStream(const XMLUtilWrapper& xml, XMLStream s) override {
    xml.WriteTag(s, u"[items]");
    return 0;
  }
};

TEST(Element, ItemRecordsFollowChildrenAndDeepTreesAreWritten) {
  XMLUtilWrapper xml;
  ItemOwner owner(u"L", kXULMenu);
  owner.AddChild(new ProbeElement(u"C", kXULButton));
  TestStream stream;
  ASSERT_EQ(owner.WriteToStream(xml, stream, true), 0);
  std::string text = stream.Utf8();
  EXPECT_NE(text.find("</OBJECT>[items]</CHILDREN></OBJECT>"), std::string::npos) << text;

  auto root = std::make_unique<ProbeElement>(u"0", kHTMLDiv);
  FFElement* tip = root.get();
  for (int depth = 0; depth < 100000; ++depth) {
    auto* next = new ProbeElement(u"n", kHTMLDiv);
    tip->AddChild(next);
    tip = next;
  }
  TestStream deep;
  ASSERT_EQ(root->WriteToStream(xml, deep, true), 0);
  std::u16string written = deep.Text();
  size_t objects = 0;
  for (size_t at = written.find(u"</OBJECT>"); at != std::u16string::npos; at = written.find(u"</OBJECT>", at + 1)) ++objects;
  EXPECT_EQ(objects, 100001u);
}

}  // namespace
}  // namespace tessivane
