#!/usr/bin/env python3
"""Writes doc/library.html, the page listing the module's class library,
from the sources in lib/src: every public class with the first sentence of
its description, and every public field, constructor and method with its
signature and the first sentence of its description.

Run it after changing the library:  python3 lib/tools/make_library_html.py
(the javac tests check that the page lists every public method).
"""
import html
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SRC = os.path.join(ROOT, "lib", "src")
OUT = os.path.join(ROOT, "doc", "library.html")

DOC_RE = re.compile(r"/\*\*(.*?)\*/", re.S)


def clean_doc(raw):
    lines = []
    for line in raw.splitlines():
        line = line.strip()
        if line.startswith("*"):
            line = line[1:].strip()
        lines.append(line)
    text = " ".join(lines)
    tags = {}
    body = text
    m = re.search(r"(^|\s)@\w+", text)
    if m:
        body = text[:m.start()]
        for tag, rest in re.findall(r"@(\w+)\s+([^@]*)", text[m.start():]):
            tags.setdefault(tag, []).append(rest.strip())
    return body.strip(), tags


def plain(text):
    def ref(m):
        r = m.group(1).strip()
        if r.startswith("#"):
            r = r[1:]
        return r.replace("#", ".")
    text = re.sub(r"\{@(?:link|code)\s+([^}]*)\}", ref, text)
    text = re.sub(r"<[^>]+>", "", text)
    return re.sub(r"\s+", " ", text).strip()


def first_sentence(text):
    text = plain(text)
    m = re.search(r"(.+?\.)(\s|$)", text)
    return m.group(1) if m else text


def summary(doc):
    body, tags = clean_doc(doc)
    s = first_sentence(body) if body else ""
    if not s and "return" in tags:
        s = "Returns " + plain(tags["return"][0]).rstrip(".") + "."
    return s


def members(path):
    text = open(path, encoding="utf-8").read()
    pkg = re.search(r"^package\s+([\w.]+);", text, re.M).group(1)
    items = []
    cls = None
    pos = 0
    for m in DOC_RE.finditer(text):
        after = text[m.end():]
        decl = after.lstrip()
        head = decl.split("{")[0].split(";")[0].split("=")[0]
        head = re.sub(r"\s+", " ", head).strip()
        if not head.startswith("public"):
            continue
        if re.match(r"public (final |abstract )*class ", head):
            name = re.search(r"class (\w+)", head).group(1)
            ext = re.search(r"extends ([\w.]+)", head)
            cls = (pkg, name, ext.group(1) if ext else None, summary(m.group(1)))
            continue
        sig = head.replace("public ", "", 1)
        if "(" not in sig:
            # a field declaration may name several fields; constants show their values
            whole = re.sub(r"\s+", " ", decl.split(";")[0])
            pairs = re.findall(r"(\w+)\s*=\s*(-?\d+|'[^']*'|true|false)?", whole)
            names = [n + (" = " + v if v else "") for n, v in pairs]
            if not names:
                names = [sig.split()[-1]]
            typ = " ".join(head.replace("public ", "", 1).split()[:-1])
            sig = typ + " " + ", ".join(names)
        items.append((sig, summary(m.group(1))))
    return cls, items


def main():
    classes = []
    for dirpath, _, files in os.walk(SRC):
        for f in sorted(files):
            if f.endswith(".java"):
                cls, items = members(os.path.join(dirpath, f))
                if cls:
                    classes.append((cls, items))
    classes.sort(key=lambda c: (c[0][0], c[0][1]))
    out = []
    out.append("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<title>Corvane Vorla class library</title>\n<style>\n"
               "body { font-family: sans-serif; margin: 2em; max-width: 60em; }\n"
               "code { font-family: monospace; }\n"
               "table { border-collapse: collapse; width: 100%; margin-bottom: 1.5em; }\n"
               "td { vertical-align: top; padding: 2px 8px; border-bottom: 1px solid #ddd; }\n"
               "td:first-child { white-space: nowrap; }\n"
               "h3 { margin-bottom: 0.2em; }\n</style>\n</head>\n<body>\n")
    out.append("<h1>The class library</h1>\n")
    out.append("<p>The classes a program on the Corvane Vorla module can use. They are compiled "
               "into the <code>lib</code> folder beside the IDE and are on the class path of every "
               "compile and link. On the module an <code>int</code> is a 16-bit number (-32768 to 32767), "
               "characters are 8 bits wide (one above 127 that is read from a string or an array, "
               "or made by a cast to <code>char</code>, is a negative number, while a character "
               "constant keeps its code 128 to 255 (one above 255 is a compile error): compare such characters by "
               "<code>(c &amp; 0xFF)</code>; a string constant holds its text in UTF-8, so each of "
               "its characters above 127 takes two to four bytes: <code>\"caf\u00e9\".length()</code> "
               "is 5 and the string holds no <code>'\u00e9'</code>, while a text made from single "
               "characters or typed in the terminal window has one byte each), and there is no "
               "<code>long</code>, <code>float</code>, "
               "<code>double</code>, interface call or garbage collector: memory a program allocates "
               "is reclaimed only when the module is reset, so allocate once and reuse (string "
               "concatenation with <code>+</code> allocates; once the heap is full, even a null "
               "reference or an index out of range raises <code>OutOfMemoryError</code>, as there is "
               "no room for its own exception). Arrays do not know their element "
               "type: a store into an array seen through a wider type (an <code>Object[]</code> "
               "that is a <code>String[]</code>) is not checked, there is no "
               "<code>ArrayStoreException</code>, and an element of the wrong class read back "
               "gives wrong results, so keep such arrays to their own element class. Casts are not "
               "checked either: an object cast to a class it does not belong to raises no "
               "<code>ClassCastException</code>, and using it through that class gives wrong results, "
               "so test with <code>instanceof</code> before a cast that may not hold. The entry point is "
               "<code>public static void main()</code>, without arguments.</p>\n")
    pkgs = []
    for (pkg, _, _, _), _ in classes:
        if pkg not in pkgs:
            pkgs.append(pkg)
    out.append("<p>Packages: " + ", ".join("<a href=\"#%s\">%s</a>" % (p, p) for p in pkgs) + ".</p>\n")
    current = None
    for (pkg, name, ext, doc), items in classes:
        if pkg != current:
            out.append("<h2 id=\"%s\">%s</h2>\n" % (pkg, pkg))
            current = pkg
        extends = " extends %s" % html.escape(ext) if ext else ""
        out.append("<h3 id=\"%s.%s\"><code>%s</code>%s</h3>\n" % (pkg, name, name, extends))
        out.append("<p>%s</p>\n" % html.escape(doc))
        if items:
            out.append("<table>\n")
            for sig, s in items:
                out.append("<tr><td><code>%s</code></td><td>%s</td></tr>\n" % (html.escape(sig), html.escape(s)))
            out.append("</table>\n")
    out.append("</body>\n</html>\n")
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
