#!/usr/bin/env python3
"""Writes the camera paths of the bombing into content/cam/.

    tools/camera_paths/make_camera_paths.py [content folder]

topview.xml  14 s over the map, looking straight down from y = -34 (y points
             down in that scene). The camera flies straight, bends gently
             and flies straight again; the formation's heading comes from
             the camera's motion, so both straight legs run along headings
             at which the bombers' noses point the way they fly, and the
             bend between them makes the formation wheel round once.
camBombs.xml The bomb run, in path time (the scene plays it 1.48 times
             faster): low over the ground strokes (y = 10), looking ahead
             and down, drifting slowly forward and from side to side so that
             each salvo falls into view and bursts ahead of the camera.
             Fades in from dark at the start and out in the last 0.7 s.

The files are content: run this after changing it and commit the result.
Numbers are written with six decimals; the program reads them with strtod.
"""
import math
import os
import sys


def heading_of_move(phi_degrees):
    """The formation's heading (as the scene computes it) for a move at
    compass angle phi (degrees, atan2(dz, dx))."""
    a = phi_degrees + 90.0
    a -= 360.0 * math.floor(a / 360.0)
    return a + 0.39269909262657166


def nose_error(phi_degrees):
    """How far (radians) the bombers' noses point from the move. The plane
    sprite's nose is local -z; the scene turns it by the heading about y."""
    theta = heading_of_move(phi_degrees)
    nose = (-math.sin(theta), -math.cos(theta))
    move = (math.cos(math.radians(phi_degrees)), math.sin(math.radians(phi_degrees)))
    return math.atan2(nose[0] * move[1] - nose[1] * move[0], nose[0] * move[0] + nose[1] * move[1])


def aligned_heading_near(phi_degrees):
    """The move angle nearest phi at which the noses point along the move."""
    best = None
    steps = 20000
    for i in range(-steps, steps + 1):
        phi = phi_degrees + 4.0 * i / steps
        e = abs(nose_error(phi))
        if best is None or e < best[0]:
            best = (e, phi)
    return best[1]


def number(value):
    return "%.6f" % value


def vector(name, v):
    return "<%s><x>%s</x><y>%s</y><z>%s</z></%s>" % (name, number(v[0]), number(v[1]), number(v[2]), name)


def waypoint(t, p, d, u, color):
    return "<wp>%s%s%s<color>#%08X</color><t>%s</t></wp>" % (
        vector("p", p), vector("d", d), vector("u", u), color, number(t))


def write(folder, name, comment, waypoints):
    path = os.path.join(folder, name)
    with open(path + ".tmp", "w") as out:
        out.write('<?xml version="1.0" ?>\n<!-- %s\n     Made by tools/camera_paths/make_camera_paths.py. -->\n' % comment)
        for wp in waypoints:
            out.write(waypoint(*wp) + "\n")
    os.replace(path + ".tmp", path)
    print("wrote %s (%d waypoints)" % (path, len(waypoints)))


def top_view():
    """Straight, a bend of one heading step, straight: 14 s at 3.5 units/s,
    along a lane of the cloud layer (u 0.17 ... 0.37 of "clouds2.tga") where
    the formation is seldom hidden."""
    first = aligned_heading_near(88.7)
    second = aligned_heading_near(94.9)
    height = -34.0
    start_x, start_z = -24.0, -28.0
    speed = 3.5 / 1000.0          # units per ms
    bend_start, bend_end = 5500.0, 8500.0
    duration = 14000.0
    step = 500.0

    def heading_at(t):
        if t <= bend_start:
            return first
        if t >= bend_end:
            return second
        f = (t - bend_start) / (bend_end - bend_start)
        return first + (second - first) * (3 * f * f - 2 * f * f * f)

    points = []
    x, z = start_x, start_z
    t = 0.0
    fine = 10.0
    next_sample = 0.0
    while t <= duration + 0.5:
        if t + 1e-6 >= next_sample:
            phi = math.radians(heading_at(t))
            forward = (math.cos(phi), 0.0, math.sin(phi))
            points.append((t, (x, height, z), (0.0, 5.0, 0.0), forward, 0xFFFFFFFF))
            next_sample += step
        phi = math.radians(heading_at(t))
        x += math.cos(phi) * speed * fine
        z += math.sin(phi) * speed * fine
        t += fine
    return points


def bomb_run():
    """Path time (ms); the scene reaches it 1.48 times faster. The first
    salvo falls from the world's origin (the drop point before the scene's
    first frame), so the run starts behind it, watching it fall. Later
    salvos start 3 above and 1 ahead of the camera, out of sight; they
    drift down for 4-8 s while moving ahead at 2.3 units/s, so they fall
    into view and burst 10-15 units ahead of the camera, which creeps
    forward at about 1 unit/s, looking a little down."""
    length = 34000.0 * 1.48      # the scene's 34 s
    last = length - 20.0
    fade_out_start = last - 1000.0
    points = []
    step = 2000.0
    t = 0.0
    while True:
        f = t / last
        z = -8.0 + 34.0 * f
        x = 1.0 * math.sin(f * math.pi * 2.3) + 0.6 * math.sin(f * math.pi * 0.7)
        y = 4.0 + 0.5 * math.sin(f * math.pi * 3.1)
        look_x = -0.12 * math.cos(f * math.pi * 2.3)
        d = (look_x * 5.0, 1.3, 5.0)
        # From dark grey to white over the first waypoint's span.
        color = 0xFF303030 if t == 0.0 else 0xFFFFFFFF
        points.append((t, (x, y, z), d, (0.0, -1.0, 0.0), color))
        if t >= last:
            break
        t = min(t + step, fade_out_start if t < fade_out_start else last)
    points[-1] = (last, points[-1][1], points[-1][2], points[-1][3], 0xFF000000)
    return points


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content", "cam")
    os.makedirs(folder, exist_ok=True)
    write(folder, "topview.xml", "The formation over the map: 14 s, straight, a bend, straight.", top_view())
    write(folder, "camBombs.xml", "The bomb run, low over the ground strokes (path time; played 1.48 times faster).",
          bomb_run())


if __name__ == "__main__":
    main()
