# The lines that python3's fnmatch and re keep of a list of words, for the
# filter command's wildcard and regular-expression matching: the words on
# the first line, then one line per case (kind, case flag, pattern, the
# words kept), fields apart by tabs and words by "|".
import fnmatch
import re

WORDS = ["apple", "Banana", "cherry", "", "a?b", "[x]", "date", "grape-fruit", "ANANAS", "e*f", "abc", "a]b"]
WILDCARDS = ["*an*", "a*", "?pple", "[a-c]*", "[!a-c]*", "*e", "*", "", "a?b", "[]]*", "*[]]*", "[[]x]",
             "*a*a*", "e[*]f", "?", "[A-Z]*"]
# Patterns without sets, also matched caselessly.
CASELESS_WILDCARDS = ["*an*", "a*", "b*", "*E", "?PPLE", "*a*a*"]
REGEXES = ["^a", "an", "e$", "^[a-c]", "a.b", "(an){2}", "^$", "[-*]", "^[^a-z]", "p+l", "x|date"]

print("|".join(WORDS))
for pattern in WILDCARDS:
    kept = [w for w in WORDS if fnmatch.fnmatchcase(w, pattern)]
    print("wildcard\tcase\t%s\t%s" % (pattern, "|".join(kept)))
for pattern in CASELESS_WILDCARDS:
    kept = [w for w in WORDS if fnmatch.fnmatchcase(w.lower(), pattern.lower())]
    print("wildcard\tcaseless\t%s\t%s" % (pattern, "|".join(kept)))
for pattern in REGEXES:
    for flag, options in (("case", 0), ("caseless", re.I)):
        kept = [w for w in WORDS if re.search(pattern, w, options)]
        print("regex\t%s\t%s\t%s" % (flag, pattern, "|".join(kept)))
