// Types that the data tables of several test files carry, declared to Qt's meta-type system once:
// test files are built together, and a second declaration of one would not compile.
#pragma once

#include "model/project_container.h"
#include "model/scene.h"

#include <QMetaType>

#include <nlohmann/json.hpp>

Q_DECLARE_METATYPE(SceneTextKind)
Q_DECLARE_METATYPE(nlohmann::ordered_json)

// Which of a save's limits a data row lowers.
using LimitField = qint64 ContainerLimits::*;
Q_DECLARE_METATYPE(LimitField)
