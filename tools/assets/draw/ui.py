"""Buttons, the popup dimmer and completion frame, the effect shower, hit dot."""
import math

import cairo

import gfx
from gfx import new, save, text

BTN = 120  # round header buttons


def round_button(name, color, icon):
    s, c = new(BTN, BTN)
    r = BTN / 2 - 6
    cx = cy = BTN / 2
    gfx.drop_shadow(c, lambda: c.arc(cx, cy, r, 0, 2 * math.pi), dy=4, alpha=0.25)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    gfx.shaded(c, color, cy - r, cy + r, width=5)
    c.arc(cx, cy, r - 9, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.25)
    c.set_line_width(3)
    c.stroke()
    gfx.gloss(c, cx - r, cy - r, 2 * r, 2 * r, 0.4)
    c.save()
    c.translate(cx, cy)
    icon(c)
    c.restore()
    save(s, name)


def white_icon(c, path, width=5):
    path()
    c.set_source_rgb(1, 1, 1)
    c.fill_preserve()
    c.set_source_rgba(*gfx.INK, 0.55)
    c.set_line_width(width)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke()
    path()
    c.set_source_rgb(1, 1, 1)
    c.fill()


def arrow_left(c):
    def p():
        c.move_to(-26, 0)
        c.line_to(2, -26)
        c.line_to(2, -11)
        c.line_to(26, -11)
        c.line_to(26, 11)
        c.line_to(2, 11)
        c.line_to(2, 26)
        c.close_path()
    white_icon(c, p)


def arrow_right(c):
    c.scale(-1, 1)
    arrow_left(c)


def house(c):
    def p():
        c.move_to(0, -30)
        c.line_to(30, -2)
        c.line_to(20, -2)
        c.line_to(20, 26)
        c.line_to(6, 26)
        c.line_to(6, 8)
        c.line_to(-6, 8)
        c.line_to(-6, 26)
        c.line_to(-20, 26)
        c.line_to(-20, -2)
        c.line_to(-30, -2)
        c.close_path()
    white_icon(c, p)


def replay(c):
    """A circular arrow: round the circle and back to the start."""
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    for width, col in ((17, (*gfx.INK, 0.55)), (10, (1, 1, 1, 1))):
        c.arc(0, 3, 19, math.radians(-20), math.radians(262))
        c.set_source_rgba(*col)
        c.set_line_width(width)
        c.stroke()

    def head():
        c.move_to(18, -16)
        c.line_to(-2, -30)
        c.line_to(-2, -2)
        c.close_path()
    white_icon(c, head, width=4)


def speaker(c, on):
    def p():
        c.move_to(-28, -10)
        c.line_to(-14, -10)
        c.line_to(4, -26)
        c.line_to(4, 26)
        c.line_to(-14, 10)
        c.line_to(-28, 10)
        c.close_path()
    white_icon(c, p)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    if on:
        for r in (14, 26):
            c.arc(6, 0, r, math.radians(-45), math.radians(45))
            c.set_source_rgba(*gfx.INK, 0.55)
            c.set_line_width(11)
            c.stroke_preserve()
            c.set_source_rgb(1, 1, 1)
            c.set_line_width(6)
            c.stroke()
    else:
        for (x0, y0, x1, y1) in ((12, -12, 30, 12), (12, 12, 30, -12)):
            c.move_to(x0, y0)
            c.line_to(x1, y1)
            c.set_source_rgba(*gfx.INK, 0.55)
            c.set_line_width(12)
            c.stroke_preserve()
            c.set_source_rgb(1, 0.85, 0.85)
            c.set_line_width(7)
            c.stroke()


def four_squares(c):
    def p():
        for x in (-24, 3):
            for y in (-24, 3):
                gfx.rrect(c, x, y, 21, 21, 6)
    white_icon(c, p, width=4)


def star(c):
    def p():
        gfx.star_path(c, 0, 2, 30, 13)
    c.save()
    white_icon(c, p)
    c.restore()
    gfx.star_path(c, 0, 2, 24, 10)
    c.set_source_rgb(*gfx.YELLOW)
    c.fill()


def draw_buttons():
    round_button("Back_BTN.png", gfx.ORANGE, arrow_left)
    round_button("Next_BTN.png", gfx.GREEN, arrow_right)
    round_button("Home_BTN.png", gfx.BLUE, house)
    round_button("Replay_BTN.png", gfx.PURPLE, replay)
    round_button("Sound_On_BTN.png", gfx.TEAL, lambda c: speaker(c, True))
    round_button("Sound_Off_BTN.png", gfx.hexc("#9AA0A6"), lambda c: speaker(c, False))
    round_button("More_BTN.png", gfx.PINK, four_squares)
    round_button("Star_BTN.png", gfx.RED, star)


def draw_popup():
    s, c = new(1024, 768)
    c.set_source_rgba(0.05, 0.05, 0.15, 0.6)
    c.paint()
    save(s, "Popup_BG.png")

    # The completion frame waits above the screen with its home and replay
    # buttons hanging 100 units below its bottom edge: at most 400 tall, so
    # that the buttons stay out of sight until the frame comes down.
    w, h = 640, 360
    s, c = new(w, h)
    gfx.drop_shadow(c, lambda: gfx.rrect(c, 16, 46, w - 32, h - 62, 40), dy=8, alpha=0.3)
    gfx.rrect(c, 16, 46, w - 32, h - 62, 40)
    gfx.shaded(c, gfx.CREAM, 46, h, width=0.1)
    gfx.rrect(c, 16, 46, w - 32, h - 62, 40)
    c.set_source_rgb(*gfx.ORANGE)
    c.set_line_width(12)
    c.stroke()
    gfx.rrect(c, 34, 64, w - 68, h - 98, 28)
    c.set_source_rgba(*gfx.ORANGE, 0.35)
    c.set_dash([3, 14])
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_width(6)
    c.stroke()
    c.set_dash([])
    # ribbon with the words
    c.move_to(70, 14)
    c.line_to(w - 70, 14)
    c.line_to(w - 40, 56)
    c.line_to(w - 70, 98)
    c.line_to(70, 98)
    c.line_to(40, 56)
    c.close_path()
    gfx.shaded(c, gfx.RED, 14, 98, width=5)
    text(c, "Well done!", w / 2, 56, 58, fill=gfx.WHITE, outline=gfx.darken(gfx.RED, 0.45), width=3)
    # three stars
    for i, (x, y, r) in enumerate(((w / 2 - 170, 200, 56), (w / 2, 182, 74), (w / 2 + 170, 200, 56))):
        gfx.star_path(c, x, y + 6, r, r * 0.48)
        c.set_source_rgba(0, 0, 0, 0.18)
        c.fill()
        gfx.star_path(c, x, y, r, r * 0.48)
        gfx.shaded(c, gfx.YELLOW, y - r, y + r, width=5)
        gfx.gloss(c, x - r, y - r, 2 * r, 2 * r, 0.45)
    text(c, "You did it!", w / 2, 290, 42, fill=gfx.BLUE, outline=gfx.WHITE, width=3)
    save(s, "LC_Frame.png")


def balloon(c, cx, top, color):
    w, h = 92, 112
    cy = top + h / 2
    c.move_to(cx, cy + h / 2 + 6)
    c.curve_to(cx - 14, cy + h / 2 + 30, cx + 14, cy + h / 2 + 45, cx - 4, cy + h / 2 + 68)
    c.set_source_rgba(*gfx.INK, 0.7)
    c.set_line_width(3)
    c.stroke()
    c.save()
    c.translate(cx, cy)
    c.scale(w / 2, h / 2)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()
    gfx.shaded(c, color, cy - h / 2, cy + h / 2, width=4)
    c.move_to(cx, cy + h / 2 - 2)
    c.line_to(cx - 9, cy + h / 2 + 10)
    c.line_to(cx + 9, cy + h / 2 + 10)
    c.close_path()
    c.set_source_rgb(*gfx.darken(color, 0.15))
    c.fill()
    c.save()
    c.translate(cx - 20, cy - 26)
    c.rotate(-0.5)
    c.scale(11, 20)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()
    c.set_source_rgba(1, 1, 1, 0.55)
    c.fill()


def draw_effects():
    colors = [gfx.RED, gfx.YELLOW, gfx.GREEN, gfx.BLUE, gfx.PINK]
    for i, col in enumerate(colors, 1):
        s, c = new(110, 200)
        balloon(c, 55, 8, col)
        save(s, "Effect_Item_1_%d.png" % i)
    for i, col in enumerate([gfx.YELLOW, gfx.ORANGE, gfx.PINK, gfx.SKY, gfx.LIME], 1):
        s, c = new(130, 130)
        gfx.star_path(c, 65, 70, 58, 27)
        c.set_source_rgba(0, 0, 0, 0.15)
        c.fill()
        gfx.star_path(c, 65, 65, 58, 27)
        gfx.shaded(c, col, 7, 123, width=4)
        gfx.gloss(c, 7, 7, 116, 116, 0.5)
        # a friendly face
        for ex in (52, 78):
            c.arc(ex, 62, 5, 0, 2 * math.pi)
            c.set_source_rgb(*gfx.INK)
            c.fill()
        c.arc(65, 72, 11, math.radians(20), math.radians(160))
        c.set_line_width(4)
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.stroke()
        save(s, "Effect_Item_2_%d.png" % i)
    for i, col in enumerate([gfx.RED, gfx.PINK, gfx.PURPLE, gfx.ORANGE, gfx.hexc("#FF85A1")], 1):
        s, c = new(130, 120)
        gfx.heart_path(c, 65, 66, 42)
        c.set_source_rgba(0, 0, 0, 0.15)
        c.fill()
        gfx.heart_path(c, 65, 60, 42)
        gfx.shaded(c, col, 10, 100, width=4)
        c.save()
        c.translate(44, 40)
        c.rotate(-0.6)
        c.scale(9, 15)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        c.set_source_rgba(1, 1, 1, 0.55)
        c.fill()
        save(s, "Effect_Item_3_%d.png" % i)


DOTT = 70  # size of the hit dot "dott_sprite.png" (square, pixels)


def draw_dott():
    s, c = new(DOTT, DOTT)
    gfx.rrect(c, 0, 0, DOTT, DOTT, 10)
    c.set_source_rgba(1, 1, 1, 0.9)
    c.fill()
    c.arc(DOTT / 2, DOTT / 2, DOTT / 4, 0, 2 * math.pi)
    c.set_source_rgba(*gfx.RED, 1)
    c.fill()
    save(s, "dott_sprite.png")


def main():
    draw_buttons()
    draw_popup()
    draw_effects()
    draw_dott()
