#pragma once
// Text for an XML file (an SVG picture), from names that may hold anything.
#include <string>

// `text` as XML character data or attribute value: '&', '<', '>', '"' and
// '\'' as references; every byte that is not part of valid UTF-8, and every
// character XML 1.0 does not allow (control characters other than tab,
// line feed and carriage return; U+FFFE, U+FFFF), as U+FFFD.
std::string XmlText(const std::string& text);
