# Writes the property-list fixtures of the engine tests with Python's own
# plistlib, so the reader is checked against a writer we did not write.
# Run: /usr/bin/python3 tests/data/make_plists.py
import os
import plistlib

here = os.path.dirname(os.path.abspath(__file__))

nested = {
    "Level_1": {
        "Item_1": ["APPLE", "BANANA", "CHERRY"],
        "Item_2": [],
    },
    "Numbers": {"count": 3, "ratio": 0.25, "negative": -7, "yes": True, "no": False},
    "Unicode": {"greeting": "h\u00e9llo w\u00f6rld \u2728", "\u00e9t\u00e9": "summer", "emoji": "\U0001F34E"},
    "Deep": {"a": {"b": {"c": {"d": ["x", {"e": "found"}]}}}},
    "Points": {"p_1": "12.5,40", "p_2": " 7 , 8 "},
}
with open(os.path.join(here, "nested.plist"), "wb") as f:
    plistlib.dump(nested, f, fmt=plistlib.FMT_XML, sort_keys=True)

with open(os.path.join(here, "nested.plist"), "rb") as f:
    data = f.read()
with open(os.path.join(here, "truncated.plist"), "wb") as f:
    f.write(data[: len(data) // 2])

with open(os.path.join(here, "malformed.plist"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
            '  <key>a</key><string>one</string>\n  <key>b</key>\n</dict>\n</plist>\n')

with open(os.path.join(here, "not_a_plist.plist"), "w") as f:
    f.write("this is not xml at all\n")
