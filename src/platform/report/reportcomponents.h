#pragma once
// The printable components of a report template: the base and every kind, one file each.
#include "platform/report/reportcomponent.h"
#include "platform/report/textcomponent.h"
#include "platform/report/labelcomponent.h"
#include "platform/report/fieldcomponent.h"
#include "platform/report/sumcomponent.h"
#include "platform/report/systemvariablecomponent.h"
#include "platform/report/linecomponent.h"
#include "platform/report/shapecomponent.h"
#include "platform/report/imagecomponent.h"
#include "platform/report/componentcontainer.h"
#include "platform/report/regioncomponent.h"
#include "platform/report/subreportcomponent.h"
