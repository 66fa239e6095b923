/*
 * Draws a preview sheet of a built model with a small software rasteriser. The sheet has one row
 * per yaw angle and one column per sampled animation frame, or a single column for the stored
 * pose. RenderSheet gathers the vertex positions for each column and sizes the view to fit all of
 * them. For each cell it then draws an optional checkered floor and every mesh triangle, flat-lit
 * and tinted by its skin pattern. One depth buffer covers the whole image, and each cell clips its
 * triangles to its own square.
 */
#include "Preview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "Skinning.h"
#include "engine/FileIO.h"

namespace pelra::modelgen {

namespace {

struct Colour {
    double r = 0, g = 0, b = 0;
};

struct Corner {
    V3 view;  // x right, y up, z toward the viewer
    double s = 0, t = 0;
};

struct Target {
    RgbImage& image;
    std::vector<double>& depth;
    // x0 and y0 are the cell's top-left pixel, size is its side in pixels, scale is pixels per
    // world unit, and centre is the view point drawn at the cell's middle.
    int x0, y0, size;
    double scale;
    V3 centre;
};

V3 ToView(V3 p, double yaw, double pitch) {
    const double cy = std::cos(Radians(yaw)), sy = std::sin(Radians(yaw));
    // The yaw is applied about y and then the pitch about x. The projection is orthographic: z
    // only orders depth.
    const V3 turned{cy * p.x + sy * p.z, p.y, -sy * p.x + cy * p.z};
    const double cp = std::cos(Radians(pitch)), sp = std::sin(Radians(pitch));
    return {turned.x, cp * turned.y - sp * turned.z, sp * turned.y + cp * turned.z};
}

void PutPixel(Target& target, int x, int y, double z, Colour c) {
    const std::size_t index = static_cast<std::size_t>(y) * target.image.width + x;
    // z grows toward the viewer, so a pixel is kept only when it is nearer than what is already
    // drawn. Ties keep the earlier pixel.
    if (z <= target.depth[index]) return;
    target.depth[index] = z;
    std::uint8_t* p = &target.image.pixels[index * 3];
    p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0, 1.0) * 255.0);
    p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0, 1.0) * 255.0);
    p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0, 1.0) * 255.0);
}

// Fills a front-facing triangle; shade gives the colour at (s, t).
template <typename Shade>
void FillTriangle(Target& target, const std::array<Corner, 3>& corners, Shade shade) {
    double sx[3], sy[3];
    for (int i = 0; i < 3; ++i) {
        sx[i] = target.x0 + target.size / 2.0 + (corners[i].view.x - target.centre.x) * target.scale;
        // Screen y runs down, so view y is subtracted.
        sy[i] = target.y0 + target.size / 2.0 - (corners[i].view.y - target.centre.y) * target.scale;
    }
    const double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (area >= 0.0) return;  // clockwise on screen (y down) means facing away
    const int minX = std::max(target.x0, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
    // The bounding box is clamped to the cell so a triangle never spills into a neighbouring cell.
    const int maxX = std::min(target.x0 + target.size - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
    const int minY = std::max(target.y0, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
    const int maxY = std::min(target.y0 + target.size - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
            const double w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
            const double w2 = 1.0 - w0 - w1;
            // A negative weight puts the pixel centre outside the triangle. Dividing by the signed
            // area makes the weights positive inside either way.
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const double z = w0 * corners[0].view.z + w1 * corners[1].view.z + w2 * corners[2].view.z;
            const double s = w0 * corners[0].s + w1 * corners[1].s + w2 * corners[2].s;
            // Linear interpolation of depth and texture coordinates is exact here because the
            // projection has no perspective.
            const double t = w0 * corners[0].t + w1 * corners[1].t + w2 * corners[2].t;
            PutPixel(target, x, y, z, shade(s, t));
        }
    }
}

double Light(const std::array<Corner, 3>& c) {
    const V3 n = Normalised(Cross(c[1].view - c[0].view, c[2].view - c[0].view));
    const V3 light = Normalised({-0.4, 0.6, 0.7});
    // Flat shading per triangle: 0.25 ambient plus up to 0.75 diffuse, so a face pointing straight
    // at the light gets 1.0.
    return 0.25 + 0.75 * std::max(0.0, Dot(n, light));
}

void DrawFloor(Target& target, double yaw, double pitch, double half, double smallest) {
    // Small models get 0.1-unit squares so the checker still shows at their scale.
    const double step = smallest < 0.2 ? 0.1 : 0.5;
    for (double x = -half; x < half; x += step) {
        for (double z = -half; z < half; z += step) {
            // Parity of the summed square indices picks the shade. % gives -1 for odd negative
            // sums, which still counts as dark.
            const bool dark = (static_cast<long>(std::floor(x / step)) + static_cast<long>(std::floor(z / step))) % 2 != 0;
            const Colour c = dark ? Colour{0.16, 0.17, 0.2} : Colour{0.24, 0.25, 0.28};
            const V3 p[4] = {{x, 0, z}, {x, 0, z + step}, {x + step, 0, z + step}, {x + step, 0, z}};
            for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
                std::array<Corner, 3> corners;
                for (int i = 0; i < 3; ++i) corners[i].view = ToView(p[tri[i]], yaw, pitch);
                FillTriangle(target, corners, [&](double, double) { return c; });
            }
        }
    }
}

int SkinIndex(const ms3d::Material& material) {
    const char first = material.name.empty() ? '\0' : material.name[0];
    // A material name starting with a digit from 1 to 7 selects that skin: "3metal" uses skin 3.
    // Any other name uses skin 0.
    return first >= '1' && first <= '7' ? first - '0' : 0;
}

void DrawModel(Target& target, const BuiltModel& model, const std::vector<V3>& positions, double yaw, double pitch) {
    for (const ms3d::Triangle& triangle : model.mesh.triangles) {
        const ms3d::Group& group = model.mesh.groups[triangle.group];
        // A negative group material falls back to material 0.
        const ms3d::Material& material = model.mesh.materials[static_cast<std::size_t>(std::max<int>(0, group.material))];
        const Pattern* pattern = nullptr;
        const auto skin = static_cast<std::size_t>(SkinIndex(material));
        if (NameIsSet(material.texture) && skin < model.skins.size()) pattern = &model.skins[skin].pattern;
        std::array<Corner, 3> corners;
        for (int i = 0; i < 3; ++i) {
            // t is flipped because the pattern's row 0 is texture t = 0 while the mesh stores t
            // the other way.
            corners[i] = {ToView(positions[triangle.vertices[i]], yaw, pitch), triangle.s[i], 1.0 - triangle.t[i]};
        }
        const double light = Light(corners);
        FillTriangle(target, corners, [&](double s, double t) {
            double tint = 1.0;
            if (pattern) {
                const int n = pattern->size;
                const int px = ((static_cast<int>(std::floor(s * n)) % n) + n) % n;
                // Coordinates outside 0 to 1 wrap: with s = 1.25 and n = 64, floor gives 80, which
                // wraps to column 16.
                const int py = ((static_cast<int>(std::floor(t * n)) % n) + n) % n;
                tint = pattern->At(px, py);
            }
            return Colour{material.diffuse[0] * tint * light + material.emissive[0],
                          material.diffuse[1] * tint * light + material.emissive[1],
                          material.diffuse[2] * tint * light + material.emissive[2]};
        });
    }
}

}  // namespace

RgbImage RenderSheet(const BuiltModel& model, const std::string& animation, int frames, const std::vector<double>& yaws,
                     int cellSize, double pitch) {
    std::vector<std::vector<V3>> poses;
    if (animation.empty()) {
        poses.push_back(StoredPositions(model.mesh));
    } else {
        const BuiltAnimation* found = nullptr;
        // The search does not stop at the first match, so the last animation with a matching name
        // is used.
        for (const BuiltAnimation& a : model.animations) found = a.name == animation ? &a : found;
        if (!found) throw std::runtime_error("model '" + model.stem + "' has no animation '" + animation + "'");
        const PoseEvaluator evaluator(found->file);
        const int count = std::max(1, frames);
        for (int i = 0; i < count; ++i) {
            // Frames are spread evenly from 1 to the animation's length: five frames over a length
            // of 21 give 1, 6, 11, 16 and 21. A count of zero or less is treated as one frame.
            const double frame = count == 1 ? 1.0 : 1.0 + (evaluator.Length() - 1.0) * i / (count - 1);
            poses.push_back(evaluator.Skin(model.mesh, frame));
        }
    }
    double radius = 0.05, top = -1e9, bottom = 1e9;
    for (const auto& pose : poses) {
        for (const V3& p : pose) {
            // radius is the widest horizontal distance from the y axis over every frame, at least
            // 0.05, so all columns share one scale.
            radius = std::max(radius, std::sqrt(p.x * p.x + p.z * p.z));
            top = std::max(top, p.y);
            bottom = std::min(bottom, p.y);
        }
    }
    // The larger of width and height, plus 20 percent margin, fills one cell.
    const double extent = std::max(2.0 * radius, top - bottom) * 1.2;
    RgbImage image;
    image.width = cellSize * static_cast<int>(poses.size());
    image.height = cellSize * static_cast<int>(yaws.size());
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 3, 40);
    std::vector<double> depth(static_cast<std::size_t>(image.width) * image.height, -std::numeric_limits<double>::max());
    for (std::size_t row = 0; row < yaws.size(); ++row) {
        for (std::size_t column = 0; column < poses.size(); ++column) {
            Target target{image, depth, static_cast<int>(column) * cellSize, static_cast<int>(row) * cellSize, cellSize,
                          cellSize / extent, ToView({0, (top + bottom) / 2.0, 0}, yaws[row], pitch)};
            // The floor is drawn only when the model reaches no lower than about y = 0. Its
            // half-width is 1.5 × radius rounded up to 0.5: a radius of 0.7 gives 1.5.
            if (bottom > -0.05) DrawFloor(target, yaws[row], pitch, std::ceil(radius * 1.5 / 0.5) * 0.5, extent / 8.0);
            DrawModel(target, model, poses[column], yaws[row], pitch);
        }
    }
    return image;
}

}  // namespace pelra::modelgen
