#!/usr/bin/python3
"""Particle descriptions (XML property lists with the common particle keys)
and the white particle textures they name (tinted by the particle colours).

The engine emits maxParticles / particleLifespan particles a second while
the emitter runs; a one-shot burst has a short finite duration, so it stops
emitting and ends once its last particle dies. Sizes are in pixels of the
1024 x 768 reference frame; angles in degrees (90 = up)."""
import math
import os
import plistlib
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gfx  # noqa: E402

OUT = os.path.join(gfx.REPO, "assets", "particles")

ADD = (770, 1)     # SRC_ALPHA, ONE: glowing sparkles
NORMAL = (770, 771)  # SRC_ALPHA, ONE_MINUS_SRC_ALPHA: solid confetti


def textures():
    s, c = gfx.new(64, 64)
    gfx.star_path(c, 32, 33, 30, 13)
    c.set_source_rgb(1, 1, 1)
    c.fill()
    gfx.save(s, "particle_star.png")

    s, c = gfx.new(64, 64)
    g = cairo.RadialGradient(32, 32, 0, 32, 32, 32)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.45, 1, 1, 1, 0.6)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.paint()
    gfx.save(s, "particle_soft.png")

    s, c = gfx.new(64, 64)
    gfx.star_path(c, 32, 32, 31, 7, points=4)
    c.set_source_rgb(1, 1, 1)
    c.fill()
    g = cairo.RadialGradient(32, 32, 0, 32, 32, 14)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.arc(32, 32, 14, 0, 2 * math.pi)
    c.fill()
    gfx.save(s, "particle_spark.png")

    s, c = gfx.new(32, 22)
    gfx.rrect(c, 1, 1, 30, 20, 5)
    c.set_source_rgb(1, 1, 1)
    c.fill()
    gfx.save(s, "particle_confetti.png")

    s, c = gfx.new(64, 64)
    c.arc(32, 32, 28, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.25)
    c.fill_preserve()
    c.set_source_rgba(1, 1, 1, 0.95)
    c.set_line_width(4)
    c.stroke()
    c.arc(22, 21, 6, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.9)
    c.fill()
    gfx.save(s, "particle_bubble.png")


def system(texture, max_particles, duration, life, life_var, start_size, end_size,
           start_rgba, end_rgba, start_var=(0, 0, 0, 0), end_var=(0, 0, 0, 0),
           angle=90, angle_var=0, speed=0, speed_var=0, gravity=(0, 0), pos_var=(0, 0),
           radial=0, radial_var=0, tangential=0, tangential_var=0, start_size_var=0, end_size_var=0,
           rot_start=0, rot_start_var=0, rot_end=0, rot_end_var=0, blend=ADD, emitter=0,
           max_radius=0, max_radius_var=0, min_radius=0, rotate_per_second=0, rotate_per_second_var=0):
    d = {
        "maxParticles": max_particles, "duration": float(duration), "emitterType": emitter,
        "angle": float(angle), "angleVariance": float(angle_var),
        "speed": float(speed), "speedVariance": float(speed_var),
        "gravityx": float(gravity[0]), "gravityy": float(gravity[1]),
        "radialAcceleration": float(radial), "radialAccelVariance": float(radial_var),
        "tangentialAcceleration": float(tangential), "tangentialAccelVariance": float(tangential_var),
        "particleLifespan": float(life), "particleLifespanVariance": float(life_var),
        "startParticleSize": float(start_size), "startParticleSizeVariance": float(start_size_var),
        "finishParticleSize": float(end_size), "finishParticleSizeVariance": float(end_size_var),
        "rotationStart": float(rot_start), "rotationStartVariance": float(rot_start_var),
        "rotationEnd": float(rot_end), "rotationEndVariance": float(rot_end_var),
        "sourcePositionVariancex": float(pos_var[0]), "sourcePositionVariancey": float(pos_var[1]),
        "blendFuncSource": blend[0], "blendFuncDestination": blend[1],
        "maxRadius": float(max_radius), "maxRadiusVariance": float(max_radius_var),
        "minRadius": float(min_radius), "rotatePerSecond": float(rotate_per_second),
        "rotatePerSecondVariance": float(rotate_per_second_var),
        "textureFileName": texture,
    }
    for prefix, rgba, var in (("startColor", start_rgba, start_var), ("finishColor", end_rgba, end_var)):
        for ch, v, dv in zip(("Red", "Green", "Blue", "Alpha"), rgba, var):
            d[prefix + ch] = float(v)
            d[prefix + "Variance" + ch] = float(dv)
    return d


RAINBOW = (0.65, 0.65, 0.65, 1)
RAINBOW_VAR = (0.35, 0.35, 0.35, 0)  # each channel 0.3 .. 1: light, bright colours

SYSTEMS = {
    # Home and menu: a few soft sparkles drifting down from the top edge, forever.
    "BG_Part.plist": system("particle_star.png", 36, -1, 14, 4, 26, 14, (1, 1, 0.85, 0.75), (1, 1, 1, 0.0),
                            start_var=(0, 0.1, 0.3, 0.2), angle=270, angle_var=15, speed=45, speed_var=15,
                            gravity=(0, -4), pos_var=(540, 0), start_size_var=10, rot_end=180, rot_end_var=180),
    # A correct drop: a quick burst of golden stars that fall back.
    "Posi_Part.plist": system("particle_star.png", 150, 0.25, 0.9, 0.3, 44, 12, (1, 0.85, 0.2, 1), (1, 0.5, 0.1, 0),
                              start_var=(0, 0.15, 0.2, 0), angle=90, angle_var=180, speed=320, speed_var=90,
                              gravity=(0, -420), pos_var=(12, 12), start_size_var=12, rot_end=360, rot_end_var=180),
    # Full-screen celebration: confetti thrown up across the width of the screen.
    "Comp_Clean.plist": system("particle_confetti.png", 400, 0.5, 2.4, 0.5, 26, 22, RAINBOW, (0.65, 0.65, 0.65, 0.2),
                               start_var=RAINBOW_VAR, end_var=RAINBOW_VAR, angle=90, angle_var=25, speed=620,
                               speed_var=160, gravity=(0, -700), pos_var=(512, 40), start_size_var=8,
                               rot_start_var=180, rot_end=540, rot_end_var=360, blend=NORMAL),
    # A tap on a menu item: sparkles rising from the item.
    "Char_Change_Part.plist": system("particle_spark.png", 120, 0.35, 0.9, 0.3, 40, 8, (1, 1, 0.6, 1), (1, 0.6, 1, 0),
                                     start_var=(0, 0.3, 0.4, 0), angle=90, angle_var=55, speed=300, speed_var=90,
                                     gravity=(0, -250), pos_var=(90, 10), start_size_var=12),
    # A finished letter: coloured stars falling from the top edge for two seconds.
    "Complete_Particle.plist": system("particle_star.png", 200, 2.0, 3.2, 0.6, 40, 26, RAINBOW, (0.65, 0.65, 0.65, 0.1),
                                      start_var=RAINBOW_VAR, end_var=RAINBOW_VAR, angle=270, angle_var=12, speed=220,
                                      speed_var=80, gravity=(0, -120), pos_var=(568, 0), start_size_var=14,
                                      rot_end=360, rot_end_var=360, blend=NORMAL),
    # A finished name: a swirl of stars spinning out from the middle of the screen
    # (a radial emitter goes from maxRadius at birth to minRadius at death).
    "LC_Part.plist": system("particle_star.png", 300, 1.2, 1.8, 0.4, 40, 16, RAINBOW, (0.65, 0.65, 0.65, 0),
                            start_var=RAINBOW_VAR, end_var=RAINBOW_VAR, emitter=1, max_radius=30,
                            max_radius_var=10, min_radius=480, rotate_per_second=140, rotate_per_second_var=40,
                            angle=90, angle_var=180, start_size_var=12, rot_end=360, rot_end_var=180),
    # A letter tile landing in its box: a small ring of sparkles.
    "Touch_Part.plist": system("particle_spark.png", 90, 0.2, 0.7, 0.2, 34, 6, (1, 1, 0.7, 1), (0.6, 1, 0.6, 0),
                               start_var=(0, 0.2, 0.3, 0), angle=90, angle_var=180, speed=200, speed_var=50,
                               pos_var=(8, 8), start_size_var=8),
    # A popped bubble: stars flying out from where it was.
    "Srar_Blast_Part.plist": system("particle_star.png", 100, 0.2, 0.7, 0.2, 36, 10, (1, 1, 1, 1), (1, 0.8, 0.3, 0),
                                    start_var=(0, 0.2, 0.4, 0), angle=90, angle_var=180, speed=280, speed_var=60,
                                    gravity=(0, -150), pos_var=(20, 20), start_size_var=10, rot_end=270, rot_end_var=90),
    # The tracer's trail while the child draws: small twinkling stars, forever while running.
    "color_star_particle1.plist": system("particle_star.png", 40, -1, 0.7, 0.2, 22, 6, RAINBOW, (0.65, 0.65, 0.65, 0),
                                         start_var=RAINBOW_VAR, end_var=RAINBOW_VAR, angle=90, angle_var=180,
                                         speed=60, speed_var=25, gravity=(0, -60), pos_var=(14, 14),
                                         start_size_var=8, rot_end=180, rot_end_var=180),
}


def main():
    textures()
    os.makedirs(OUT, exist_ok=True)
    for name, d in SYSTEMS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            plistlib.dump(d, f, sort_keys=True)
    print("particles: %d descriptions" % len(SYSTEMS))


if __name__ == "__main__":
    main()
