#!/usr/bin/python3
"""Draws every picture of the game except the letter pictures (make_letters.py)
and the particle textures (make_particles.py)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from draw import backgrounds, bubbles, items, menu, numbers, ui  # noqa: E402


def main():
    content = items.content()
    ui.main()
    backgrounds.main()
    numbers.main(content)
    bubbles.main()
    items.main()
    menu.main(content)  # uses pictures drawn above
    print("pictures: drawn")


if __name__ == "__main__":
    main()
