// Windows, shells, focus, navigation, the services registry and reference counting.

#include <gtest/gtest.h>

#include <functional>

#include "model_builder.h"
#include "platform/model/model_browser.h"
#include "platform/model/model_document.h"
#include "platform/model/model_shell.h"
#include "platform/platform.h"

namespace tessivane::platform::model {
namespace {

using testing::DocumentBuilder;

// The handles are only compared by value.
HWND Handle(intptr_t value) { return reinterpret_cast<HWND>(value); }

// Two chrome windows (the first hidden). The second shows two tabs; the first tab's page
// holds an iframe whose page holds a frame; the second tab is still loading.
BrowserData TwoWindows() {
  // Documents are added first: hidden 0, chrome 1, tab1 2, tab2 3, framed 4, image 5, known 6.
  // Shells follow in the annotated order. The docShell numbers set on the elements below must
  // match that shell order.
  BrowserData data;
  // Takes the builder by value and moves its data out; the returned index is its position.
  auto addDocument = [&](DocumentBuilder builder) {
    data.documents.push_back(std::move(builder.data));
    return static_cast<DocumentIndex>(data.documents.size() - 1);
  };
  auto addShell = [&](DocumentIndex document, bool content, uint32_t busy) {
    data.docShells.push_back(DocShellData{document, content, busy});
    return static_cast<DocShellIndex>(data.docShells.size() - 1);
  };
  DocumentBuilder hiddenChrome(DocumentKind::kXUL, u"chrome://hidden");
  hiddenChrome.Element(0, u"window");
  DocumentIndex hiddenDocument = addDocument(hiddenChrome);

  DocumentBuilder chrome(DocumentKind::kXUL, u"chrome://browser/content/browser.xul");
  NodeIndex window = chrome.Element(0, u"window", {{u"id", u"main-window"}});
  chrome.Box(window, 0, 0, 800, 600);
  NodeIndex first = chrome.Element(window, u"browser");
  NodeIndex second = chrome.Element(window, u"browser");
  // Each browser element names the shell it shows: 3 shows tab1 and 4 shows tab2.
  chrome[first].docShell = 3;
  chrome[second].docShell = 4;
  DocumentIndex chromeDocument = addDocument(chrome);

  DocumentBuilder tab1(DocumentKind::kHTML, u"http://example.test/tab1.html");
  NodeIndex iframe = tab1.Element(tab1.Element(0, u"html"), u"iframe");
  tab1[iframe].docShell = 5;
  DocumentBuilder tab2(DocumentKind::kHTML, u"http://example.test/loading.html");
  // Paired with the busy flag of shell 4, which shows this document.
  tab2.data.readyState = u"loading";
  DocumentBuilder framed(DocumentKind::kHTML, u"http://example.test/framed.html");
  NodeIndex frameset = framed.Element(framed.Element(0, u"html"), u"frameset");
  NodeIndex frame = framed.Element(frameset, u"frame");
  framed[frame].docShell = 6;
  DocumentBuilder image(DocumentKind::kXML, u"http://example.test/picture.svg");
  image.Element(0, u"svg");
  DocumentBuilder known(DocumentKind::kHTML, u"http://example.test/next.html");
  known.Element(0, u"html");

  DocumentIndex tab1Document = addDocument(tab1);
  DocumentIndex tab2Document = addDocument(tab2);
  DocumentIndex framedDocument = addDocument(framed);
  DocumentIndex imageDocument = addDocument(image);
  // No shell shows this document; LoadURI finds it by its location.
  addDocument(known);  // not shown: a navigation target

  addShell(hiddenDocument, false, 0);   // 0
  addShell(chromeDocument, false, 0);   // 1
  // No element names this shell, and it has no document.
  addShell(kNone, true, 0);             // 2: unused
  addShell(tab1Document, true, 0);      // 3
  addShell(tab2Document, true, 1);      // 4: busy
  addShell(framedDocument, true, 0);    // 5
  addShell(imageDocument, true, 0);     // 6

  ChromeWindowData hidden;
  hidden.nativeHandle = Handle(100);
  hidden.visible = false;
  hidden.chromeShell = 0;
  ChromeWindowData main;
  main.nativeHandle = Handle(200);
  main.chromeShell = 1;
  main.contentShells = {3, 4};
  data.windows = {hidden, main};
  // Focus names a document index, so the focused window is tab1's.
  data.focus.window = tab1Document;
  return data;
}

TEST(Shells, MediatorWindowsBaseWindowsAndWidgets) {
  ModelBrowser browser(TwoWindows());
  Services services = browser.GetServices(nullptr);
  // Windows come back in data order, hidden first.
  auto windows = services.windowMediator->GetXULWindows();
  ASSERT_EQ(windows.size(), 2u);
  auto base = windows[0]->AsBaseWindow();
  EXPECT_FALSE(base->GetVisibility());
  EXPECT_EQ(base->GetMainWidget()->GetNativeData(native_data::kWidget), Handle(100));
  EXPECT_EQ(windows[1]->AsBaseWindow()->GetMainWidget()->GetNativeData(native_data::kWidget), Handle(200));
  // Any key other than native_data::kWidget yields null.
  EXPECT_EQ(windows[1]->AsBaseWindow()->GetMainWidget()->GetNativeData(1), nullptr);
  auto chromeDocument = windows[1]->GetDocShell()->GetDocument();
  EXPECT_EQ(chromeDocument->DocumentElement()->Id(), u"main-window");
  EXPECT_FALSE(windows[1]->GetDocShell()->IsContent());
}

TEST(Shells, ContentShellsInForwardOrderWithTheirFrames) {
  ModelBrowser browser(TwoWindows());
  auto windows = browser.GetServices(nullptr).windowMediator->GetXULWindows();
  // Depth first: each tab's shell is followed by the shells of its frames and theirs (tab1, then
  // framed, then image) before the next tab. The busy flags therefore come out as shells 3, 5, 6,
  // 4.
  auto shells = windows[1]->GetDocShell()->GetContentShells();
  std::vector<std::u16string> urls;
  std::vector<uint32_t> busy;
  for (auto& shell : shells) {
    urls.push_back(shell->GetDocument()->URL());
    busy.push_back(shell->GetBusyFlags());
    EXPECT_TRUE(shell->IsContent());
  }
  EXPECT_EQ(urls, (std::vector<std::u16string>{u"http://example.test/tab1.html", u"http://example.test/framed.html",
                                                u"http://example.test/picture.svg", u"http://example.test/loading.html"}));
  EXPECT_EQ(busy, (std::vector<uint32_t>{0, 0, 0, 1}));
  EXPECT_FALSE(shells[2]->GetDocument()->AsHTMLDocument());  // the image document is not HTML
  EXPECT_TRUE(windows[0]->GetDocShell()->GetContentShells().empty());
  // From a content shell: itself, then its frames.
  EXPECT_EQ(shells[1]->GetContentShells().size(), 2u);
  // The browser element's box reaches the same shell.
  auto browserElement = windows[1]->GetDocShell()->GetDocument()->DocumentElement()->FirstChild();
  auto box = browserElement->AsXULElement()->GetBoxObject();
  EXPECT_EQ(box->AsContainerBoxObject()->GetDocShell()->GetDocument()->URL(), u"http://example.test/tab1.html");
  EXPECT_FALSE(box->AsTreeBoxObject());
}

// A tab whose page holds the inline frames "a" and "b" in its body; the page of "a" holds
// the frame "c".
BrowserData FramedTab() {
  // Documents end up as chrome 0, tab 1, a 2, b 3, c 4. Each shell pushed below shows the document
  // about to be appended, so shell k shows document k, matching the docShell numbers 2, 3, 4 set
  // here.
  DocumentBuilder page(DocumentKind::kHTML, u"http://example.test/tab.html");
  NodeIndex body = page.Element(page.Element(0, u"html"), u"body");
  page[page.Element(body, u"iframe", {{u"id", u"a"}})].docShell = 2;
  page[page.Element(body, u"iframe", {{u"id", u"b"}})].docShell = 3;
  DocumentBuilder pageA(DocumentKind::kHTML, u"http://example.test/a.html");
  pageA[pageA.Element(pageA.Element(0, u"html"), u"iframe")].docShell = 4;
  DocumentBuilder pageB(DocumentKind::kHTML, u"http://example.test/b.html");
  pageB.Element(0, u"html");
  DocumentBuilder pageC(DocumentKind::kHTML, u"http://example.test/c.html");
  pageC.Element(0, u"html");
  BrowserData data = testing::OneWindowBrowser(DocumentBuilder(DocumentKind::kXUL).data, {page.data});
  for (DocumentBuilder* framed : {&pageA, &pageB, &pageC}) {
    data.docShells.push_back(DocShellData{static_cast<DocumentIndex>(data.documents.size()), true, 0});
    data.documents.push_back(framed->data);
  }
  return data;
}

// A document keeps the shells of its frames between changes of its tree: each step changes
// the page through the DOM or navigates a frame, and the window's content shells must follow.
TEST(Shells, ContentShellsFollowChangesOfTheFramesAndNavigation) {
  ModelBrowser browser(FramedTab());
  auto window = browser.GetServices(nullptr).windowMediator->GetXULWindows()[0];
  // The first content shell of a tab is the tab's own shell.
  auto page = window->GetDocShell()->GetContentShells()[0]->GetDocument();
  auto body = page->AsHTMLDocument()->Body();
  auto frameA = page->GetElementById(u"a");
  auto shellA = frameA->AsHTMLIFrameElement()->ContentWindow()->GetDocShell();
  auto urls = [&] {
    std::vector<std::u16string> shown;
    for (auto& shell : window->GetDocShell()->GetContentShells()) {
      shown.push_back(shell->GetDocument() ? shell->GetDocument()->URL() : u"(none)");
    }
    return shown;
  };
  struct Step {
    const char* change;
    std::function<void()> apply;
    std::vector<std::u16string> shown;
  };
  const std::u16string tab = u"http://example.test/tab.html", a = u"http://example.test/a.html",
                       b = u"http://example.test/b.html", c = u"http://example.test/c.html";
  // Steps build on each other's state, so their order matters. As loaded, the list follows
  // document order depth first: a, then its frame c, then b.
  const Step steps[] = {
      {"as loaded", [] {}, {tab, a, c, b}},
      {"frame a removed", [&] { body->RemoveChild(*frameA); }, {tab, b}},
      {"frame a appended after b", [&] { body->AppendChild(*frameA); }, {tab, b, a, c}},
      {"frame a navigated to a page without frames",
       [&] { shellA->LoadURI(u"http://elsewhere.test/"); },
       {tab, b, u"http://elsewhere.test/"}},
      {"frame a navigated back", [&] { shellA->LoadURI(a); }, {tab, b, a, c}},
      {"frame b moved into a division appended at the end",
       [&] {
         // The division is created detached and gets b before it is attached. Appending it after a
         // then lists b last.
         auto division = page->CreateElement(u"div");
         division->AppendChild(*page->GetElementById(u"b"));
         body->AppendChild(*division);
       },
       {tab, a, c, b}},
      {"the body's content replaced by text", [&] { body->SetTextContent(u"no frames"); }, {tab}},
  };
  for (const Step& step : steps) {
    step.apply();
    EXPECT_EQ(urls(), step.shown) << "after: " << step.change;
  }
}

TEST(Shells, FocusManagerReportsElementOrWindow) {
  ModelBrowser browser(TwoWindows());
  Services services = browser.GetServices(nullptr);
  EXPECT_FALSE(services.focusManager->GetFocusedElement());
  auto window = services.focusManager->GetFocusedWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->GetDocument()->URL(), u"http://example.test/tab1.html");
  FocusData focus;
  // Document 1 is the chrome. Its node 2 is the first browser element, after the document node (0)
  // and the window element (1).
  focus.element = NodeRef{1, 2};
  browser.SetFocus(focus);
  EXPECT_EQ(services.focusManager->GetFocusedElement()->LocalName(), u"browser");
  EXPECT_FALSE(services.focusManager->GetFocusedWindow());
}

TEST(Shells, NavigationReplacesTheDocumentAndKeepsTheOldOne) {
  ModelBrowser browser(TwoWindows());
  auto shell = browser.GetServices(nullptr).windowMediator->GetXULWindows()[1]->GetDocShell()->GetContentShells()[0];
  auto before = shell->GetDocument();
  auto oldBody = before->DocumentElement();
  // An empty location is refused and the current document stays.
  EXPECT_FALSE(shell->LoadURI(u""));
  // A location the scene knows shows that document.
  ASSERT_TRUE(shell->LoadURI(u"http://example.test/next.html"));
  // The known document, index 6, is shown.
  EXPECT_EQ(shell->GetDocument()->URL(), u"http://example.test/next.html");
  EXPECT_NE(shell->GetDocument()->Identity(), before->Identity());
  // Any other location shows a blank page of that address.
  ASSERT_TRUE(shell->LoadURI(u"http://elsewhere.test/"));
  auto blank = shell->GetDocument();
  EXPECT_EQ(blank->URL(), u"http://elsewhere.test/");
  EXPECT_TRUE(blank->AsHTMLDocument()->Body());
  // The blank page's window leads back to this same shell.
  EXPECT_EQ(blank->DefaultView()->GetDocShell()->GetDocument()->Identity(), blank->Identity());
  // The old document's objects still answer.
  EXPECT_EQ(oldBody->LocalName(), u"html");
  EXPECT_EQ(before->URL(), u"http://example.test/tab1.html");
  // After navigation the old document's window has no docshell.
  EXPECT_FALSE(before->DefaultView()->GetDocShell());
}

TEST(Services, RegistryInstallsAndRemovesTheBackend) {
  EXPECT_EQ(GetServices(), nullptr);
  ModelBrowser browser(TwoWindows());
  {
    // The registry holds the backend only for this scope; GetServices is null before and after.
    ScopedBackend backend(browser, nullptr);
    const Services* services = GetServices();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->windowMediator->GetXULWindows().size(), 2u);
    // Null because nullptr was passed for the window system.
    EXPECT_EQ(services->windowSystem, nullptr);
  }
  EXPECT_EQ(GetServices(), nullptr);
}

TEST(References, EveryReferenceHandedOutIsCounted) {
  ModelBrowser browser(TwoWindows());
  EXPECT_EQ(browser.OutstandingReferences(), 0);
  Services services = browser.GetServices(nullptr);
  {
    auto windows = services.windowMediator->GetXULWindows();
    // The services struct adds nothing to the count; the two references are the two windows.
    EXPECT_EQ(browser.OutstandingReferences(), 2);
    auto document = windows[1]->GetDocShell()->GetDocument();
    auto root = document->DocumentElement();
    auto copy = root;
    // Two windows, the document, root and copy make 5.
    EXPECT_EQ(browser.OutstandingReferences(), 5);
    Ref<platform::Element> moved = std::move(copy);
    // A move transfers the count instead of adding one.
    EXPECT_EQ(browser.OutstandingReferences(), 5);
    auto facets = root->AsXULElement();
    auto attributes = root->Attributes();
    auto attribute = attributes->Item(0);
    auto accessible = services.accessibility->GetAccessibleFor(*root);
    auto style = document->DefaultView()->GetComputedStyle(*root);
    ASSERT_TRUE(accessible && style && attribute && facets);
    // facets, attributes, attribute, accessible and style add five more.
    EXPECT_EQ(browser.OutstandingReferences(), 10);
    // A reference handed over by release() stays counted until its owner releases it.
    platform::Element* raw = moved.release();
    EXPECT_EQ(browser.OutstandingReferences(), 10);
    raw->Release();
    EXPECT_EQ(browser.OutstandingReferences(), 9);
  }
  // Leaving the scope releases every reference, the moved one included.
  EXPECT_EQ(browser.OutstandingReferences(), 0);
}

TEST(References, RefSemantics) {
  // The overrides count without freeing anything, so a stack object can be referenced.
  struct Counter : RefCounted {
    int count = 0;
    void AddRef() override { ++count; }
    void Release() override { --count; }
  } counter;
  {
    Ref<Counter> a(&counter);
    Ref<Counter> b = a;
    EXPECT_EQ(counter.count, 2);
    // A move leaves the source empty and adds nothing.
    Ref<Counter> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(counter.count, 2);
    EXPECT_TRUE(a == c);
    c = nullptr;
    EXPECT_EQ(counter.count, 1);
    a = a;  // self-assignment keeps the reference
    EXPECT_EQ(counter.count, 1);
    // Converting to a base-class Ref adds a reference. Both a and base are released at scope end,
    // bringing the count to 0.
    Ref<RefCounted> base = a;
    EXPECT_EQ(counter.count, 2);
  }
  EXPECT_EQ(counter.count, 0);
}

}  // namespace
}  // namespace tessivane::platform::model
