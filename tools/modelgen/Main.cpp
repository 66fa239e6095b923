// pelra-modelgen: builds the game's models from the readable sources in
// content/models and writes them, with the model list, into the model
// folder.
//
//   pelra-modelgen build ROOT MODEL_FOLDER     every model below ROOT and loadmodel.ini
//   pelra-modelgen report ROOT STEM...         sizes, bounds and joints of models, per animation
//   pelra-modelgen preview ROOT STEM OUT.png [ANIMATION [FRAMES [CELL]]]
//                                              a contact sheet of a pose or an animation

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "ToolRun.h"
#include "Checks.h"
#include "Preview.h"
#include "Skeleton.h"
#include "Skinning.h"

namespace {

namespace fs = std::filesystem;
using namespace pelra::modelgen;

// An axis-aligned box that starts inverted at ±1e9, so the first Add sets both corners. If nothing
// is added, it prints those values unchanged.
struct Bounds {
    V3 min{1e9, 1e9, 1e9};
    V3 max{-1e9, -1e9, -1e9};

    void Add(V3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

// Problems found by CheckModel are only printed here, and the model is returned anyway, so report
// and preview still run on a faulty model. LoadModelSource returning nothing means an abstract
// base, which is refused.
BuiltModel BuildOne(const fs::path& root, const std::string& stem) {
    const auto source = LoadModelSource(root / (stem + ".json"), root);
    if (!source) pelra::tools::Fail("'" + stem + "' is an abstract base");
    BuiltModel model = BuildModel(*source);
    const std::vector<std::string> problems = CheckModel(model);
    for (const std::string& problem : problems) std::fprintf(stderr, "problem: %s\n", problem.c_str());
    return model;
}

void PrintBounds(const char* label, const Bounds& b) {
    std::printf("  %-22s x %6.2f..%5.2f  y %6.2f..%5.2f  z %6.2f..%5.2f\n", label, b.min.x, b.max.x, b.min.y, b.max.y,
                b.min.z, b.max.z);
}

void Report(const BuiltModel& model) {
    const auto& mesh = model.mesh;
    std::printf("%s '%s': %zu vertices, %zu triangles, %zu groups, %zu joints, %zu skins\n", model.stem.c_str(),
                model.name.c_str(), mesh.vertices.size(), mesh.triangles.size(), mesh.groups.size(), mesh.joints.size(),
                model.skins.size());
    Bounds bind;
    // Bounds of the vertex positions as stored in the file, before any joint moves them.
    for (const V3& p : StoredPositions(mesh)) bind.Add(p);
    PrintBounds("stored", bind);
    // Uses frame 0 as the bind pose; each joint is printed at the translation of its final
    // transform.
    const std::vector<Affine> bindPose = PoseEvaluator(mesh).Finals(0.0);
    for (std::size_t i = 0; i < mesh.joints.size(); ++i) {
        const V3 at = bindPose[i].t;
        std::printf("    joint %-14s parent %-14s at %6.2f %6.2f %6.2f\n", mesh.joints[i].name.c_str(),
                    mesh.joints[i].parent.c_str(), at.x, at.y, at.z);
    }
    for (const BuiltAnimation& animation : model.animations) {
        const PoseEvaluator evaluator(animation.file);
        Bounds bounds;
        double lowestFrame = 1.0;
        std::size_t lowestVertex = 0;
        // Samples every half frame from 1 to Length inclusive. The 1e-9 keeps the last frame
        // despite rounding. For example, a Length of 3 gives frames 1, 1.5, 2, 2.5 and 3.
        for (double frame = 1.0; frame <= evaluator.Length() + 1e-9; frame += 0.5) {
            const std::vector<V3> skinned = evaluator.Skin(mesh, frame);
            for (std::size_t v = 0; v < skinned.size(); ++v) {
                // Checked before Add, so a vertex is taken only when it is strictly lower than
                // every earlier one; on a tie the first one found stays.
                if (skinned[v].y < bounds.min.y) {
                    lowestFrame = frame;
                    lowestVertex = v;
                }
                bounds.Add(skinned[v]);
            }
        }
        char label[64];
        std::snprintf(label, sizeof label, "%s %.0ffps %.1ffr", animation.name.c_str(), animation.file.fps,
                      evaluator.Length());
        PrintBounds(label, bounds);
        // The joint shown is the one the lowest vertex is bound to; -1 prints "no joint".
        const int bone = mesh.vertices[lowestVertex].bone;
        std::printf("%28s lowest at frame %.1f on %s\n", "", lowestFrame,
                    bone >= 0 ? mesh.joints[static_cast<std::size_t>(bone)].name.c_str() : "no joint");
    }
}

int Run(const std::vector<std::string>& args) {
    if (args.size() == 3 && args[0] == "build") {
        // BuildCatalogue throws with every problem it finds, so nothing is written unless the
        // whole catalogue passes.
        const std::vector<BuiltModel> models = BuildCatalogue(LoadCatalogue(args[1]));
        WriteCatalogue(models, args[2]);
        std::size_t animations = 0;
        for (const BuiltModel& model : models) animations += model.animations.size();
        std::printf("pelra-modelgen: %zu models with %zu animations written\n", models.size(), animations);
        return 0;
    }
    if (args.size() >= 3 && args[0] == "report") {
        // Each stem after ROOT is built and reported in turn.
        for (std::size_t i = 2; i < args.size(); ++i) Report(BuildOne(args[1], args[i]));
        return 0;
    }
    if (args.size() >= 4 && args.size() <= 7 && args[0] == "preview") {
        const BuiltModel model = BuildOne(args[1], args[2]);
        const std::string animation = args.size() >= 5 ? args[4] : std::string();
        // Defaults to 1 frame for a still pose and 6 for an animation. std::stoi throws on text
        // that is not a number.
        const int frames = args.size() >= 6 ? std::stoi(args[5]) : (animation.empty() ? 1 : 6);
        const int cell = args.size() == 7 ? std::stoi(args[6]) : 200;
        // Four views of a still pose, or two views for each animation frame.
        const std::vector<double> yaws = animation.empty() ? std::vector<double>{0, 45, 90, 180}
                                                           : std::vector<double>{30, 90};
        pelra::RgbImage image = RenderSheet(model, animation, frames, yaws, cell, 12.0);
        // The still-pose sheet holds its four views stacked in one column, each a quarter of the
        // height.
        if (animation.empty()) {
            // Lay the four views side by side rather than in a column.
            pelra::RgbImage row;
            // For example, a column 200 wide and 800 tall becomes a row 800 wide and 200 tall.
            row.width = image.width * 4;
            row.height = image.height / 4;
            row.pixels.resize(static_cast<std::size_t>(row.width) * row.height * 3);
            for (int y = 0; y < row.height; ++y) {
                for (int v = 0; v < 4; ++v) {
                    // Copies pixel row y of view v, at 3 bytes a pixel, from row v*row.height+y of
                    // the column into row y of the new image, offset by v*image.width pixels.
                    std::copy_n(&image.pixels[(static_cast<std::size_t>(v * row.height + y) * image.width) * 3],
                                image.width * 3, &row.pixels[(static_cast<std::size_t>(y) * row.width + v * image.width) * 3]);
                }
            }
            image = row;
        }
        if (!pelra::WritePng(args[3], image)) pelra::tools::Fail("cannot write '" + args[3] + "'");
        return 0;
    }
    std::fprintf(stderr,
                 "usage: pelra-modelgen build ROOT MODEL_FOLDER\n"
                 "       pelra-modelgen report ROOT STEM...\n"
                 "       pelra-modelgen preview ROOT STEM OUT.png [ANIMATION [FRAMES [CELL]]]\n");
    // Exit status 2 means the arguments matched no command.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Hands Run the arguments without the program name.
    return pelra::tools::RunTool("pelra-modelgen", [&] { return Run(std::vector<std::string>(argv + 1, argv + argc)); });
}
