// Telling a mail from other text by its first bytes: header fields ("Subject: …"), one a line or
// continued on lines that begin with a blank or a tab, up to a blank line. Reads only what it is
// given; knows nothing of files or of the MIME structure that follows.
#pragma once

#include <string_view>

namespace kestravo::mail {

// Whether a text that begins with `start` is a mail: after a UTF-8 BOM and an mbox "From " line,
// when there are any, it begins with header fields, at least two, up to a blank line or the end of
// `start`, and one of them is a field that a mail carries (From, To, Subject, Date, Message-ID,
// MIME-Version, Received, Return-Path, Delivered-To, Content-Type, Content-Transfer-Encoding).
bool LooksLikeMail(std::string_view start);

} // namespace kestravo::mail
