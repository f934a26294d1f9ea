# Reads HTML documents separated by NUL bytes from the file named by the
# first argument and prints a line for each: "ok" and the hex of the UTF-8
# text of its "p" elements (paragraphs joined by line feeds, an image's
# "char" attribute standing for its text), or "bad" and what is wrong.
import sys
from html.parser import HTMLParser

VOID = {"img"}
KNOWN = {"p", "ul", "ol", "li", "a", "span", "i", "b", "strike", "u", "sup", "sub", "condensed", "expanded",
         "threedbox", "box", "font", "img"}


class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.problem = None
        self.paragraphs = []

    def fail(self, what):
        if self.problem is None:
            self.problem = what

    def handle_starttag(self, tag, attrs):
        if tag not in KNOWN:
            self.fail("unknown element " + tag)
        if tag == "p":
            if "p" in self.open:
                self.fail("nested p")
            self.paragraphs.append("")
        if tag == "img":
            self.paragraphs[-1] += dict(attrs).get("char", "")
        if tag not in VOID:
            self.open.append(tag)

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            self.fail("end of %s inside %s" % (tag, self.open))
            return
        self.open.pop()

    def handle_data(self, data):
        if "p" in self.open:
            self.paragraphs[-1] += data
        elif data.strip():
            self.fail("text outside a paragraph: %r" % data)


with open(sys.argv[1], "rb") as file:
    documents = file.read().split(b"\0")
for document in documents:
    try:
        text = document.decode("ascii")
    except UnicodeDecodeError:
        print("bad not ASCII")
        continue
    checker = Checker()
    checker.feed(text)
    checker.close()
    if checker.open:
        checker.fail("left open: %s" % checker.open)
    if checker.problem is not None:
        print("bad " + checker.problem)
    else:
        print("ok " + "\n".join(checker.paragraphs).encode("utf-8").hex())
