/*
 * Turns a model source into a BuiltModel and writes its files. BuildModel goes through the steps
 * in order: description text (which also checks the names), skeleton, mesh, bind-pose joints, one
 * skin per pattern plus an optional detail map, then each animation. Any exception along the way
 * is thrown again with the model's stem in front. OutputFiles lists exactly the names that
 * WriteModel writes, relative to the model folder. DescriptionText writes the model's ini as a
 * sequence of bracketed sections, one value to a line.
 */
#include "ModelBuild.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "ToolRun.h"
#include "AnimationBuilder.h"
#include "engine/FileIO.h"
#include "graphics/BmpWriter.h"
#include "MeshBuilder.h"
#include "Skeleton.h"
#include "engine/DataFiles.h"
#include "engine/FileIO.h"
#include "graphics/TgaImage.h"

namespace pelra::modelgen {

namespace {

namespace fs = std::filesystem;

// Limits on the ini text: 254 characters a line, 4 description lines and 49 animations.
constexpr std::size_t longestLine = 254;
constexpr std::size_t largestDescriptionLines = 4;
constexpr std::size_t largestAnimationCount = 49;

using tools::Fail;

// For example, 1.5 gives "1.5" and 1234567 gives "1.23457e+06".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string Flag(bool value) { return value ? "TRUE" : "FALSE"; }

// Each value takes exactly one line of the ini, so an embedded CR or LF is refused as well as a
// line that is too long.
void CheckLine(const std::string& line, const std::string& what) {
    if (line.size() > longestLine) Fail(what + " is longer than 254 characters");
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) Fail(what + " holds a line break");
}

void DescribeTexts(const ModelSource& source, std::ostringstream& text) {
    if (!source.description) return;
    const DescriptionSource& description = *source.description;
    CheckLine(description.title, "the description title");
    if (description.lines.size() > largestDescriptionLines) Fail("more than 4 description lines");
    text << "[MODEL_DESCRIPTION]\n" << description.title << '\n';
    for (const std::string& line : description.lines) {
        CheckLine(line, "a description line");
        // Lines that fail NameIsSet are refused because, going by the message, they would end the
        // list when read back.
        if (!NameIsSet(line)) {
            Fail("description line '" + line + "' is shorter than 2 characters and would end the list");
        }
        text << line << '\n';
    }
    // A blank line closes the section.
    text << '\n';
}

void DescribeAnimations(const ModelSource& source, std::ostringstream& text) {
    if (source.animations.empty()) return;
    if (source.animations.size() > largestAnimationCount) Fail("more than 49 animations");
    text << "[MODEL_ANIMATION]\n";
    for (const AnimationSource& animation : source.animations) {
        if (!NameIsSet(animation.name)) Fail("animation name '" + animation.name + "' is shorter than 2 characters");
        CheckLine(animation.name, "an animation name");
        text << animation.name << '\n';
    }
    text << '\n';
}

// The game only looks for a skin when STEM.bmp exists, and then loads
// STEM.tga in its place when there is one; both hold the same picture.
void WriteSkin(const SkinImage& skin, const fs::path& folder) {
    // The stem may include subfolders, so parent folders are created first.
    const fs::path base = folder / skin.stem;
    fs::create_directories(base.parent_path());
    // The same 24-bit RGB bytes go into both the BMP and the TGA.
    const std::vector<std::uint8_t> rgb = skin.pattern.RgbBytes();
    std::string why;
    if (!WriteBmp(base.string() + ".bmp", skin.pattern.size, skin.pattern.size, rgb, 24, why)) {
        Fail("cannot write '" + base.string() + ".bmp': " + why);
    }
    TgaImage image;
    image.width = skin.pattern.size;
    image.height = skin.pattern.size;
    image.bitsPerPixel = 24;
    image.pixels = rgb;
    if (!WriteTga(base.string() + ".tga", image)) Fail("cannot write '" + base.string() + ".tga'");
}

void WriteMs3d(const fs::path& path, const ms3d::File& file) {
    fs::create_directories(path.parent_path());
    std::string problem;
    if (!ms3d::Write(path.string(), file, problem)) Fail("cannot write '" + path.string() + "': " + problem);
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    if (!WriteTextFile(path.string(), text)) Fail("cannot write '" + path.string() + "'");
}

// For example, "monsters/hero" gives "hero", the name kept inside the materials.
std::string FileName(const std::string& stem) { return fs::path(stem).filename().string(); }

}  // namespace

std::string DescriptionText(const ModelSource& source) {
    if (!NameIsSet(source.name)) Fail("the model name must have 2 or more characters");
    CheckLine(source.name, "the model name");
    std::ostringstream text;
    // Required sections come first; each optional section is written only when its value is set.
    text << "[MODEL_BASEDATA]\n" << source.name << '\n' << Number(source.scale) << '\n';
    text << "[MODEL_CULLFACE]\n" << Flag(source.cullFace) << '\n';
    if (source.alphaTest) text << "[MODEL_ALPHATEST]\nTRUE\n" << Number(*source.alphaTest) << '\n';
    if (source.blendMode) text << "[MODEL_TEXTUREBLEND]\n" << *source.blendMode << '\n' << Number(source.blendValue) << '\n';
    if (source.detailPattern) text << "[MODEL_DETAILMAP]\nTRUE\n" << Number(source.detailScale) << '\n';
    text << "[MODEL_INVENTORYSIZE]\n" << Number(source.inventorySize) << '\n';
    DescribeTexts(source, text);
    DescribeAnimations(source, text);
    return text.str();
}

BuiltModel BuildModel(const ModelSource& source) {
    // Errors are passed on with a prefix, for example "model 'hero': unknown colour 'red'".
    try {
        BuiltModel model;
        model.stem = source.stem;
        model.name = source.name;
        model.listed = source.listed;
        model.description = DescriptionText(source);
        const Skeleton skeleton(source.joints);
        MeshResult mesh = BuildMesh(source, skeleton, FileName(source.stem) + ".bmp");
        model.mesh = mesh.file;
        model.mesh.joints = BindJoints(skeleton);
        model.mesh.fps = 10.0f;
        for (std::size_t i = 0; i < mesh.patterns.size(); ++i) {
            // Skin stems stem, stem1, stem2 and so on line up with the names SkinFileName puts in
            // the materials, as long as the folder is dropped.
            const std::string stem = source.stem + (i == 0 ? std::string() : std::to_string(i));
            model.skins.push_back({stem, PaintPattern(mesh.patterns[i], source.patternSize)});
        }
        if (source.detailPattern) {
            // A detail map is refused on a model with no textured material; it is written as
            // stem_d.
            if (mesh.patterns.empty()) Fail("a detail map shows only on textured materials, and this model has none");
            model.skins.push_back({source.stem + "_d", PaintPattern(*source.detailPattern, source.patternSize)});
        }
        for (const AnimationSource& animation : source.animations) {
            // Animations are built from mesh.file, the copy without the joints that BindJoints
            // adds to model.mesh.
            model.animations.push_back({animation.name, BuildAnimation(mesh.file, source, skeleton, animation)});
        }
        return model;
    } catch (const std::exception& error) {
        Fail("model '" + source.stem + "': " + error.what());
    }
}

std::vector<std::string> OutputFiles(const BuiltModel& model) {
    std::vector<std::string> files{model.stem + ".ms3d", model.stem + ".ini"};
    for (const BuiltAnimation& animation : model.animations) files.push_back(model.stem + "_" + animation.name + ".ms3d");
    for (const SkinImage& skin : model.skins) {
        files.push_back(skin.stem + ".bmp");
        files.push_back(skin.stem + ".tga");
    }
    return files;
}

void WriteModel(const BuiltModel& model, const fs::path& modelFolder) {
    WriteMs3d(modelFolder / (model.stem + ".ms3d"), model.mesh);
    WriteText(modelFolder / (model.stem + ".ini"), model.description);
    for (const BuiltAnimation& animation : model.animations) {
        WriteMs3d(modelFolder / (model.stem + "_" + animation.name + ".ms3d"), animation.file);
    }
    // Skins are written last, after the ms3d and ini files.
    for (const SkinImage& skin : model.skins) WriteSkin(skin, modelFolder);
}

std::string ModelListText(const std::vector<std::string>& stems) { return KeywordListText(modelListKeyword, stems); }

}  // namespace pelra::modelgen
