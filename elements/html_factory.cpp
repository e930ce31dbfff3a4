// The page half of the factory: one row per rule, tried top to bottom; the first row whose
// tag matches and whose condition holds decides.
#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "elements/element_factory.h"
#include "elements/element_info.h"
#include "elements/html/content.h"
#include "elements/html/form_controls.h"
#include "elements/html/frames.h"
#include "elements/html/html_element.h"
#include "elements/html/plugins.h"
#include "elements/html/select_lists.h"
#include "elements/html/tables.h"
#include "elements/capture_context.h"

namespace tessivane {

namespace {

// What a row's condition finds: it holds, it does not (the next row is tried), or the node
// lacks the interface the row needs or a query failed (the node gets no element at all).
enum class Match { kHolds, kFails, kNoElement };

// How a made element's hidden flag is set.
enum class Mode {
  kPlain,   // as the walker left it
  kForced,  // made only when the walker forces it, then hidden
  kHidden,  // always hidden
  kShown,   // never hidden
};

struct HTMLContext {
  FFHTMLElementInfo& info;
  platform::Ref<platform::Document> frameDocument;  // found by the frame conditions
};

using Condition = Match (*)(HTMLContext&);
using Make = FFElement* (*)(HTMLContext&);

struct HTMLRule {
  const char16_t* tags[3];  // unused entries are null; each a known tag (known_tags.h)
  Condition condition;  // null: always
  Make make;            // null: the node gets no element
  Mode mode;
};

// Page elements live in their capture's arena.
FFElementArena* ArenaOf(const HTMLContext& c) {
  return &c.info.context.ElementArena();
}

template <typename T>
FFElement* MakePlain(HTMLContext& c) {
  return new (ArenaOf(c)) T(c.info);
}

template <typename T>
FFElement* MakeFrame(HTMLContext& c) {
  return new (ArenaOf(c)) T(c.info, std::move(c.frameDocument));
}

Match IsHTMLDocument(HTMLContext& c, platform::Ref<platform::Document> document) {
  if (!document || !document->AsHTMLDocument()) return Match::kFails;
  c.frameDocument = std::move(document);
  return Match::kHolds;
}

Match FrameShowsHTML(HTMLContext& c) {
  auto frame = c.info.node ? c.info.node->AsHTMLFrameElement() : nullptr;
  if (!frame) return Match::kNoElement;
  return IsHTMLDocument(c, frame->ContentDocument());
}

Match IFrameShowsHTML(HTMLContext& c) {
  auto frame = c.info.node ? c.info.node->AsHTMLIFrameElement() : nullptr;
  if (!frame) return Match::kNoElement;
  return IsHTMLDocument(c, frame->ContentDocument());
}

// A select shown as a drop-down: neither multiple nor taller than one row.
Match IsComboBox(HTMLContext& c) {
  auto select = c.info.node ? c.info.node->AsHTMLSelectElement() : nullptr;
  if (!select) return Match::kNoElement;
  std::optional<int32_t> size = select->Size();
  if (!size) return Match::kNoElement;
  return !select->Multiple() && *size <= 1 ? Match::kHolds : Match::kFails;
}

Match IsSelect(HTMLContext& c) {
  return c.info.node && c.info.node->AsHTMLSelectElement() ? Match::kHolds : Match::kNoElement;
}

// Images are kept when the capture wants them all or when they carry an image map.
Match IsWantedImage(HTMLContext& c) {
  auto image = c.info.node ? c.info.node->AsHTMLImageElement() : nullptr;
  if (!image) return Match::kNoElement;
  if (c.info.context.CaptureAllImages()) return Match::kHolds;
  return image->IsMap() || !image->UseMap().empty() ? Match::kHolds : Match::kFails;
}

FFElement* MakeInput(HTMLContext& c);

constexpr HTMLRule kHTMLRules[] = {
    {{u"A"}, nullptr, MakePlain<FFHTMLAnchor>, Mode::kPlain},
    {{u"FRAME"}, FrameShowsHTML, MakeFrame<FFHTMLFrame>, Mode::kPlain},
    {{u"FRAME"}, nullptr, nullptr, Mode::kPlain},
    {{u"IFRAME"}, IFrameShowsHTML, MakeFrame<FFHTMLIFrame>, Mode::kPlain},
    {{u"IFRAME"}, nullptr, nullptr, Mode::kPlain},
    {{u"EMBED"}, nullptr, MakePlain<FFHTMLEmbed>, Mode::kPlain},
    {{u"OBJECT"}, nullptr, MakePlain<FFHTMLObject>, Mode::kPlain},
    {{u"APPLET"}, nullptr, MakePlain<FFHTMLApplet>, Mode::kPlain},
    {{u"INPUT"}, nullptr, MakeInput, Mode::kPlain},
    {{u"TABLE"}, nullptr, MakePlain<FFHTMLTable>, Mode::kPlain},
    {{u"THEAD"}, nullptr, MakePlain<FFHTMLTHead>, Mode::kHidden},
    {{u"TBODY"}, nullptr, MakePlain<FFHTMLTBody>, Mode::kHidden},
    {{u"TFOOT"}, nullptr, MakePlain<FFHTMLTFoot>, Mode::kHidden},
    {{u"LABEL"}, nullptr, MakePlain<FFHTMLLabel>, Mode::kPlain},
    {{u"AUDIO"}, nullptr, MakePlain<FFHTMLAudio>, Mode::kPlain},
    {{u"VIDEO"}, nullptr, MakePlain<FFHTMLVideo>, Mode::kPlain},
    {{u"CANVAS"}, nullptr, MakePlain<FFHTMLCanvas>, Mode::kPlain},
    {{u"SELECT"}, IsComboBox, MakePlain<FFHTMLSelectComboBox>, Mode::kPlain},
    {{u"SELECT"}, IsSelect, MakePlain<FFHTMLSelectListBox>, Mode::kPlain},
    {{u"BUTTON"}, nullptr, MakePlain<FFHTMLButton>, Mode::kPlain},
    {{u"IMG"}, IsWantedImage, MakePlain<FFHTMLImg>, Mode::kShown},
    {{u"IMG"}, nullptr, MakePlain<FFHTMLImg>, Mode::kForced},
    {{u"MAP"}, nullptr, MakePlain<FFHTMLMap>, Mode::kForced},
    {{u"DIV"}, nullptr, MakePlain<FFHTMLDiv>, Mode::kForced},
    {{u"AREA"}, nullptr, MakePlain<FFHTMLArea>, Mode::kForced},
    {{u"TD"}, nullptr, MakePlain<FFHTMLTD>, Mode::kForced},
    {{u"TH"}, nullptr, MakePlain<FFHTMLTH>, Mode::kForced},
    {{u"TR"}, nullptr, MakePlain<FFHTMLTR>, Mode::kForced},
    {{u"TEXTAREA"}, nullptr, MakePlain<FFHTMLTextArea>, Mode::kPlain},
    {{u"PROGRESS"}, nullptr, MakePlain<FFHTMLProgress>, Mode::kPlain},
};

// Any other tag.
constexpr HTMLRule kDefaultRule = {{}, nullptr, MakePlain<FFHTMLElementGeneric>, Mode::kForced};

struct InputRule {
  const char16_t* types[6];  // unused entries are null
  Make make;
  Mode mode;
};

// Input types, compared ignoring case.
const InputRule kInputRules[] = {
    {{u"", u"text", u"password", u"search", u"email", u"url"}, MakePlain<FFHTMLInputEditBox>,
     Mode::kPlain},
    {{u"checkbox"}, MakePlain<FFHTMLInputCheckButton>, Mode::kPlain},
    {{u"radio"}, MakePlain<FFHTMLInputRadioButton>, Mode::kPlain},
    {{u"submit", u"reset", u"button"}, MakePlain<FFHTMLInputPushButton>, Mode::kPlain},
    {{u"file", u"image", u"hidden"}, MakePlain<FFHTMLInputGeneric>, Mode::kPlain},
};

// Any other input type.
const InputRule kDefaultInputRule = {{}, MakePlain<FFHTMLInputGeneric>, Mode::kForced};

// Applies a row's mode to the record and makes the element (or none).
FFElement* Apply(HTMLContext& c, Make make, Mode mode) {
  switch (mode) {
    case Mode::kPlain: break;
    case Mode::kForced:
      if (!c.info.forceCapture) return nullptr;
      c.info.hidden = 1;
      break;
    case Mode::kHidden: c.info.hidden = 1; break;
    case Mode::kShown: c.info.hidden = 0; break;
  }
  return make ? make(c) : nullptr;
}

std::u16string AsciiLower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

FFElement* MakeInput(HTMLContext& c) {
  auto input = c.info.node ? c.info.node->AsHTMLInputElement() : nullptr;
  if (!input) return nullptr;
  std::u16string type = AsciiLower(input->Type());
  const InputRule* chosen = &kDefaultInputRule;
  for (const InputRule& rule : kInputRules) {
    bool listed = std::any_of(std::begin(rule.types), std::end(rule.types),
                              [&](const char16_t* t) { return t && type == t; });
    if (listed) {
      chosen = &rule;
      break;
    }
  }
  return Apply(c, chosen->make, chosen->mode);
}

// Each row's tags as indices in kKnownTags, so that an element's tag, looked up once, is
// matched against the rows by integers; an unused entry matches no tag.
constexpr int kNoTag = kUnknownTag - 1;
constexpr auto kRuleTags = [] {
  std::array<std::array<int, 3>, std::size(kHTMLRules)> table{};
  for (size_t row = 0; row < table.size(); ++row) {
    for (size_t i = 0; i < 3; ++i) {
      const char16_t* tag = kHTMLRules[row].tags[i];
      table[row][i] = tag ? KnownTagIndex(tag) : kNoTag;
    }
  }
  return table;
}();
static_assert(std::none_of(kRuleTags.begin(), kRuleTags.end(), [](const std::array<int, 3>& tags) {
  return std::find(tags.begin(), tags.end(), kUnknownTag) != tags.end();
}), "every tag a row lists is a known tag");

bool TagListed(size_t row, int tag) {
  const std::array<int, 3>& listed = kRuleTags[row];
  return listed[0] == tag || listed[1] == tag || listed[2] == tag;
}

}  // namespace

FFElement* FFElementFactory::CreateHTMLElement(FFHTMLElementInfo& info) {
  HTMLContext context{info, nullptr};
  // A tag that is not a known one is listed in no row.
  const int tag = info.KnownTag();
  for (size_t row = 0; tag != kUnknownTag && row < std::size(kHTMLRules); ++row) {
    if (!TagListed(row, tag)) continue;
    const HTMLRule& rule = kHTMLRules[row];
    Match match = rule.condition ? rule.condition(context) : Match::kHolds;
    if (match == Match::kNoElement) return nullptr;
    if (match == Match::kFails) continue;
    return Apply(context, rule.make, rule.mode);
  }
  return Apply(context, kDefaultRule.make, kDefaultRule.mode);
}

}  // namespace tessivane
