#include "tools/inspector/inspector_page.h"

#include <random>
#include <string_view>

#include "tools/inspector/inspector_assets.h"
#include "tools/inspector/json_text.h"

namespace tessivane::inspector {

namespace {

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    uint32_t group = static_cast<unsigned char>(bytes[at]) << 16 | static_cast<unsigned char>(bytes[at + 1]) << 8 |
                     static_cast<unsigned char>(bytes[at + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kDigits[(group >> shift) & 63]);
  }
  if (size_t rest = bytes.size() - at) {
    uint32_t group = static_cast<unsigned char>(bytes[at]) << 16;
    if (rest == 2) group |= static_cast<unsigned char>(bytes[at + 1]) << 8;
    out.push_back(kDigits[(group >> 18) & 63]);
    out.push_back(kDigits[(group >> 12) & 63]);
    out.push_back(rest == 2 ? kDigits[(group >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

uint32_t BigEndian32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The picture member: the PNG as a data: URL with its size (read from the image header, so
// the page lays out before the image decodes) and its screen position.
void AppendPicture(std::string& out, const InspectorPicture& picture) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  const std::string_view png(picture.png);
  if (png.size() < 24 || png.substr(0, 8) != kSignature || png.substr(12, 4) != "IHDR") {
    throw InspectorError("the screenshot is not a PNG image");
  }
  uint32_t width = BigEndian32(png, 16), height = BigEndian32(png, 20);
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
    throw InspectorError("the screenshot has an invalid size");
  }
  out += ",\"picture\":{";
  if (picture.origin) {
    out += "\"left\":";
    AppendJsonInt(out, picture.origin->first);
    out += ",\"top\":";
    AppendJsonInt(out, picture.origin->second);
    out += ",";
  }
  out += "\"width\":";
  AppendJsonInt(out, width);
  out += ",\"height\":";
  AppendJsonInt(out, height);
  out += ",\"src\":\"data:image\\/png;base64,";
  out += Base64(png);  // base64 digits need no escaping
  out += "\"}";
}

// A fresh nonce per page: only the page's own style and script elements carry it, so the
// content security policy refuses anything else even if it were ever injected.
std::string Nonce() {
  std::random_device random;
  std::string nonce;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) nonce.push_back(kHex[random() & 15]);
  return nonce;
}

}  // namespace

std::string BuildInspectorPage(const InspectorSource& source) {
  size_t objectCount = 0;
  std::string data = "{\"title\":";
  AppendJsonString(data, source.title);
  data += ",";
  data += CaptureToJsonMembers(source.captureXml, objectCount);
  if (source.picture) AppendPicture(data, *source.picture);
  data += "}";

  // The template's placeholders are filled in one pass, so no inserted text is searched again.
  const std::string nonce = Nonce();
  const std::string_view page = InspectorPageTemplate();
  std::string html;
  html.reserve(page.size() + data.size() + InspectorStyle().size() + InspectorScript().size());
  size_t at = 0;
  while (at < page.size()) {
    size_t open = page.find("{{", at);
    if (open == std::string_view::npos) break;
    size_t close = page.find("}}", open);
    if (close == std::string_view::npos) break;
    html.append(page.substr(at, open - at));
    std::string_view name = page.substr(open + 2, close - open - 2);
    if (name == "nonce") {
      html += nonce;
    } else if (name == "style") {
      html.append(InspectorStyle());
    } else if (name == "script") {
      html.append(InspectorScript());
    } else if (name == "data") {
      html += data;
    } else {
      html.append(page.substr(open, close + 2 - open));
    }
    at = close + 2;
  }
  html.append(page.substr(at));
  return html;
}

}  // namespace tessivane::inspector
