#!/usr/bin/env python3
"""Reads and writes the programs' catalogs: Qt's .ts files and gettext's .po files.

  catalogs.py pseudo-ts IN.ts OUT.ts   a catalog that marks every text of IN: "⟦text⟧"
  catalogs.py pseudo-po IN.pot OUT.po  the same for gettext
  catalogs.py missing CATALOG FRESH    lists the texts of FRESH (a catalog just extracted from
                                       the sources) that CATALOG lacks or leaves untranslated;
                                       exits 1 when there is one

The pseudo catalogs let a test see that every text the user meets went through a catalog: one
that did not comes out unmarked. A text's line ends stay outside the brackets, where gettext
wants them.
"""
import re
import sys
import xml.etree.ElementTree as ET


OPEN, CLOSE = "\u27e6", "\u27e7"  # ⟦ ⟧, which no source text holds


def mark(text):
    body = text.rstrip("\n")
    return OPEN + body + CLOSE + text[len(body):]


# Qt's catalogs ----------------------------------------------------------------------------

def ts_messages(path):
    """(context, source) -> translation, None where it is missing or unfinished."""
    messages = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name") or ""
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            done = (translation is not None and translation.get("type") not in
                    ("unfinished", "obsolete", "vanished") and (translation.text or ""))
            messages[(name, source)] = translation.text if done else None
    return messages


def pseudo_ts(source_path, out_path):
    tree = ET.parse(source_path)
    root = tree.getroot()
    root.set("language", "qps")
    for message in root.iter("message"):
        translation = message.find("translation")
        if translation is None:
            translation = ET.SubElement(message, "translation")
        translation.attrib.clear()
        translation.text = mark(message.findtext("source") or "")
    tree.write(out_path, encoding="utf-8", xml_declaration=True)


# gettext's catalogs -----------------------------------------------------------------------

def _unquote(line):
    text = line[line.index('"') + 1:line.rindex('"')]
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def po_entries(path):
    """A list of dicts with msgctxt, msgid, msgstr and the entry's other lines."""
    entries, entry, field = [], None, None
    for line in open(path, encoding="utf-8").read().split("\n") + [""]:
        if not line.strip():
            if entry is not None:
                entries.append(entry)
            entry, field = None, None
            continue
        if entry is None:
            entry = {"comments": [], "msgctxt": None, "msgid": None, "msgstr": ""}
        if line.startswith("#"):
            entry["comments"].append(line)
            continue
        keyword = line.split(" ", 1)[0]
        if keyword in ("msgctxt", "msgid", "msgstr"):
            field = keyword
            entry[field] = _unquote(line)
        else:
            entry[field] += _unquote(line)
    return entries


def po_messages(path):
    messages = {}
    for entry in po_entries(path):
        if not entry["msgid"]:
            continue
        fuzzy = any(c.startswith("#,") and "fuzzy" in c for c in entry["comments"])
        messages[(entry["msgctxt"] or "", entry["msgid"])] = (
            None if fuzzy or not entry["msgstr"] else entry["msgstr"])
    return messages


def _quote(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    pieces = escaped.split("\n")
    if len(pieces) == 1:
        return '"' + escaped + '"'
    lines = [p + "\\n" for p in pieces[:-1]] + ([pieces[-1]] if pieces[-1] else [])
    return '""\n' + "\n".join('"' + p + '"' for p in lines)


def write_po(entries, path):
    blocks = []
    for entry in entries:
        lines = list(entry["comments"])
        if entry["msgid"] is not None:  # else a block of comments alone
            if entry["msgctxt"] is not None:
                lines.append("msgctxt " + _quote(entry["msgctxt"]))
            lines.append("msgid " + _quote(entry["msgid"]))
            lines.append("msgstr " + _quote(entry["msgstr"]))
        blocks.append("\n".join(lines))
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n\n".join(blocks) + "\n")


def pseudo_po(source_path, out_path):
    entries = po_entries(source_path)
    for entry in entries:
        if entry["msgid"] is None:
            continue
        if entry["msgid"] == "":
            entry["msgstr"] = entry["msgstr"].replace("charset=CHARSET", "charset=UTF-8")
            entry["comments"] = []
        else:
            entry["msgstr"] = mark(entry["msgid"])
            entry["comments"] = [c for c in entry["comments"] if not c.startswith("#,")]
    write_po(entries, out_path)


# Completeness -----------------------------------------------------------------------------

def messages(path):
    return ts_messages(path) if path.endswith(".ts") else po_messages(path)


def missing(catalog_path, fresh_path):
    have = messages(catalog_path)
    lacking = [key for key in messages(fresh_path) if not have.get(key)]
    for context, source in lacking:
        print(f"{catalog_path}: no translation of {source!r} in {context}")
    return 1 if lacking else 0


def main(argv):
    if len(argv) == 4 and argv[1] == "pseudo-ts":
        pseudo_ts(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "pseudo-po":
        pseudo_po(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "missing":
        return missing(argv[2], argv[3])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
