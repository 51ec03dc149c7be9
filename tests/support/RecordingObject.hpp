#pragma once

#include "objects/PhysicalObject.hpp"

#include <string>
#include <utility>
#include <vector>

/// A physical object without a body that writes every switch it receives into a log shared with
/// other recording objects ("<name> activate", "<name> deactivate"), so a test can check which
/// objects a sensor switched and in which order.
class RecordingObject : public PhysicalObject
{
public:
    RecordingObject(std::string name, std::vector<std::string>& log)
        : name(std::move(name)), log(&log)
    {
    }

    void activate() override { log->push_back(name + " activate"); }
    void deactivate() override { log->push_back(name + " deactivate"); }

private:
    std::string name;
    std::vector<std::string>* log;
};
