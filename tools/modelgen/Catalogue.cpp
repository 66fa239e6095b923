/*
 * Loads every model source under a folder, builds and checks each one, and writes the models and
 * the model list. BuildCatalogue gathers problems from each model and from the checks across
 * models. It then throws them all as one newline-joined message, so a single run reports every
 * problem. WriteCatalogue writes each model, then the list of listed stems in catalogue order.
 */
#include "Catalogue.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "Checks.h"
#include "engine/DataFiles.h"
#include "engine/FileIO.h"

namespace pelra::modelgen {

namespace {

namespace fs = std::filesystem;

// The game's 500 slots less the 32 kept for a room's tile models.
constexpr std::size_t largestListCount = 468;

std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems) text += (text.empty() ? "" : "\n") + problem;
    return text;
}

void CheckAcross(const std::vector<BuiltModel>& models, std::vector<std::string>& problems) {
    // Each map ties a name or output file to the first model stem that claimed it, so a duplicate
    // is reported together with that first model.
    std::map<std::string, std::string> names, files;
    std::size_t listed = 0;
    for (const BuiltModel& model : models) {
        if (!names.emplace(model.name, model.stem).second) {
            problems.push_back("models '" + names[model.name] + "' and '" + model.stem + "' share the name '" + model.name + "'");
        }
        for (const std::string& file : OutputFiles(model)) {
            if (!files.emplace(file, model.stem).second) {
                problems.push_back("models '" + files[file] + "' and '" + model.stem + "' both write '" + file + "'");
            }
        }
        listed += model.listed ? 1 : 0;
    }
    // Only models marked as listed count towards the limit.
    if (listed > largestListCount) problems.push_back("the model list holds more than 468 models");
}

}  // namespace

std::vector<ModelSource> LoadCatalogue(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Sorting makes the load, build and list order follow path order instead of directory
    // iteration order.
    std::sort(files.begin(), files.end());
    std::vector<ModelSource> sources;
    for (const fs::path& file : files) {
        // A file for which LoadModelSource yields nothing is skipped.
        if (auto source = LoadModelSource(file, root)) sources.push_back(std::move(*source));
    }
    return sources;
}

std::vector<BuiltModel> BuildCatalogue(const std::vector<ModelSource>& sources) {
    std::vector<BuiltModel> models;
    std::vector<std::string> problems;
    for (const ModelSource& source : sources) {
        try {
            models.push_back(BuildModel(source));
            // Runs only when the model built; a throw from BuildModel or CheckModel becomes one
            // problem, and the loop goes on to the next source.
            const std::vector<std::string> found = CheckModel(models.back());
            problems.insert(problems.end(), found.begin(), found.end());
        } catch (const std::exception& error) {
            problems.push_back(error.what());
        }
    }
    CheckAcross(models, problems);
    if (!problems.empty()) throw std::runtime_error(Joined(problems));
    return models;
}

void WriteCatalogue(const std::vector<BuiltModel>& models, const fs::path& modelFolder) {
    std::vector<std::string> listed;
    for (const BuiltModel& model : models) {
        WriteModel(model, modelFolder);
        if (model.listed) listed.push_back(model.stem);
    }
    fs::create_directories(modelFolder);
    // The list file is written only after every model, and it holds the listed stems in the order
    // the models were given.
    if (!WriteTextFile((modelFolder / modelListFile).string(), ModelListText(listed))) throw std::runtime_error("cannot write the model list in '" + modelFolder.string() + "'");
}

}  // namespace pelra::modelgen
