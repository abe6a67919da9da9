#include "clap/ClapParameters.h"
#include "processor/ParameterRecord.h"
#include "processor/ParameterTable.h"
#include <cmath>

namespace
{
    /** The steps of a slot's choices; 0 for a continuous or reserved slot. */
    int stepsOf (clap_id id) noexcept
    {
        const auto* p = ParameterTable::find ((int) id);
        return p != nullptr && p->steps > 1 ? p->steps : 0;
    }

    bool isReserved (clap_id id) noexcept
    {
        return ParameterTable::find ((int) id) == nullptr;
    }

    clap_event_header_t headerOf (uint32_t size, uint16_t type) noexcept
    {
        return { size, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
    }
}

ClapParameters::ClapParameters (juce::AudioProcessor& p, ClapHost& h)
    : processor (p), host (h)
{
    processor.addListener (this);
}

ClapParameters::~ClapParameters()
{
    processor.removeListener (this);
}

//==============================================================================
float ClapParameters::normalisedValue (clap_id id, double value) noexcept
{
    const auto steps = stepsOf (id);

    if (steps == 0)
        return (float) value;

    // What a VST3 host sends for the step: the step over the last step, in double, then a float.
    const auto step = std::isfinite (value) ? juce::jlimit (0.0, (double) (steps - 1), std::round (value)) : 0.0;
    return (float) (step / (double) (steps - 1));
}

double ClapParameters::hostValue (clap_id id, float normalised) noexcept
{
    const auto steps = stepsOf (id);

    if (steps == 0)
        return (double) normalised;

    // The step the processor chooses for the value.
    return (double) ParameterRecord::choiceIndex (normalised, steps);
}

juce::AudioProcessorParameter* ClapParameters::parameter (clap_id id) const noexcept
{
    const auto& parameters = processor.getParameters();
    return id < (clap_id) ParameterTable::numParameters && (int) id < parameters.size() ? parameters[(int) id] : nullptr;
}

//==============================================================================
uint32_t ClapParameters::count() const noexcept
{
    return (uint32_t) ParameterTable::numParameters;
}

bool ClapParameters::getInfo (uint32_t index, clap_param_info_t& info) const
{
    const auto id = (clap_id) index;
    const auto* p = parameter (id);

    if (p == nullptr)
        return false;

    const auto steps = stepsOf (id);

    info = {};
    info.id = id;
    info.flags = isReserved (id) ? (clap_param_info_flags) CLAP_PARAM_IS_HIDDEN
                                 : (clap_param_info_flags) CLAP_PARAM_IS_AUTOMATABLE | (steps > 0 ? (clap_param_info_flags) CLAP_PARAM_IS_STEPPED : 0u);
    info.min_value = 0.0;
    info.max_value = steps > 0 ? (double) (steps - 1) : 1.0;
    info.default_value = hostValue (id, p->getDefaultValue());
    p->getName (CLAP_NAME_SIZE - 1).copyToUTF8 (info.name, sizeof (info.name));
    return true;
}

bool ClapParameters::getValue (clap_id id, double& value) const
{
    const auto* p = parameter (id);

    if (p == nullptr)
        return false;

    value = hostValue (id, p->getValue());
    return true;
}

bool ClapParameters::valueToText (clap_id id, double value, char* display, uint32_t size) const
{
    const auto* p = parameter (id);

    if (p == nullptr || display == nullptr || size == 0)
        return false;

    p->getText (normalisedValue (id, value), (int) size - 1).copyToUTF8 (display, size);
    return true;
}

bool ClapParameters::textToValue (clap_id id, const char* display, double& value) const
{
    const auto* p = parameter (id);

    if (p == nullptr || display == nullptr)
        return false;

    value = hostValue (id, p->getValueForText (juce::String::fromUTF8 (display)));
    return true;
}

//==============================================================================
void ClapParameters::apply (const clap_event_param_value_t& event) noexcept
{
    if (auto* p = parameter (event.param_id))
        p->setValue (normalisedValue (event.param_id, event.value));
}

void ClapParameters::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    queue ({ CLAP_EVENT_PARAM_VALUE, (clap_id) index, value });
}

void ClapParameters::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    queue ({ CLAP_EVENT_PARAM_GESTURE_BEGIN, (clap_id) index, 0.0f });
}

void ClapParameters::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    queue ({ CLAP_EVENT_PARAM_GESTURE_END, (clap_id) index, 0.0f });
}

void ClapParameters::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&)
{
    // A restored state or the default preset: the host reads the values again, from its main
    // thread and outside whatever call of the host's this happens in.
    rescanWanted.store (true);
    host.requestCallback();
}

void ClapParameters::onMainThread()
{
    if (rescanWanted.exchange (false))
        host.rescanParameterValues();
}

void ClapParameters::queue (const EditorChange& change)
{
    if (parameter (change.id) == nullptr)
        return;

    {
        const juce::ScopedLock lock (writerLock);
        const auto scope = fifo.write (1);
        scope.forEach ([&] (int i) { changes[(size_t) i] = change; });
    }

    if (! processing.load() && ! host.isAudioThread())
        host.requestFlush();
}

void ClapParameters::sendEditorChanges (const clap_output_events_t& out) noexcept
{
    const auto scope = fifo.read (fifo.getNumReady());
    scope.forEach ([&] (int i) { send (changes[(size_t) i], out); });
}

bool ClapParameters::send (const EditorChange& change, const clap_output_events_t& out) const noexcept
{
    if (change.type == CLAP_EVENT_PARAM_VALUE)
    {
        clap_event_param_value_t event {};
        event.header = headerOf (sizeof (event), change.type);
        event.param_id = change.id;
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = hostValue (change.id, change.value);
        return out.try_push (&out, &event.header);
    }

    clap_event_param_gesture_t event {};
    event.header = headerOf (sizeof (event), change.type);
    event.param_id = change.id;
    return out.try_push (&out, &event.header);
}
