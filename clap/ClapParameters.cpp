/*
 * Translates between the host's parameter values and the processor's normalised ones, and carries
 * the editor's changes to the host. Host values go straight to the processor through apply, while
 * the listener callbacks pass through queue and admit into a ring that sendEditorChanges empties
 * into the host's event list. The bypass switch is answered before any slot lookup, as the
 * processor has no parameter for it. A change of the whole state only sets a flag, which
 * onMainThread later turns into a rescan.
 */
#include "clap/ClapParameters.h"
#include "model/ParameterRecord.h"
#include "model/ParameterTable.h"
#include <cmath>

static_assert (ParameterTable::numParameters <= 64, "the dropped gesture begins keep a bit per slot in 64 bits");

namespace
{
    /** The steps of a slot's choices; 0 for a continuous or reserved slot. */
    int stepsOf (clap_id id) noexcept
    {
        const auto* p = ParameterTable::find ((int) id);
        // A slot with a single step counts as continuous, since the conversion divides by steps -
        // 1.
        return p != nullptr && p->steps > 1 ? p->steps : 0;
    }

    bool isReserved (clap_id id) noexcept
    {
        return ParameterTable::find ((int) id) == nullptr;
    }

    clap_event_header_t headerOf (uint32_t size, uint16_t type) noexcept
    {
        // Time 0 puts each event at the block's first sample, so the list stays sorted by time and
        // equal times keep the queue's order.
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
    // The processor must still exist here, so its owner has to destroy this object first.
    processor.removeListener (this);
}

//==============================================================================
float ClapParameters::normalisedValue (clap_id id, double value) noexcept
{
    // With 5 steps, a host value of 3.2 rounds to step 3 and gives 3 / 4 = 0.75; 9 is limited to
    // step 4 and gives 1.0; a NaN gives 0.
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
    // The id is compared unsigned before the cast: 0xFFFFFFFF would otherwise become index -1. The
    // bypass id fails the first test, so it gives nullptr as well.
    return id < (clap_id) ParameterTable::numParameters && (int) id < parameters.size() ? parameters[(int) id] : nullptr;
}

//==============================================================================
uint32_t ClapParameters::count() const noexcept
{
    // Reserved slots are counted too, which keeps a parameter's index equal to its id.
    return (uint32_t) ParameterTable::numParameters + 1;
}

bool ClapParameters::getInfo (uint32_t index, clap_param_info_t& info) const
{
    const auto id = (clap_id) index;

    if (id == bypassId)
        return getBypassInfo (info);

    const auto* p = parameter (id);

    if (p == nullptr)
        return false;

    const auto steps = stepsOf (id);

    // Clearing leaves the cookie null, which suits apply: it finds the parameter by id alone.
    info = {};
    info.id = id;
    info.flags = isReserved (id) ? (clap_param_info_flags) CLAP_PARAM_IS_HIDDEN
                                 : (clap_param_info_flags) CLAP_PARAM_IS_AUTOMATABLE | (steps > 0 ? (clap_param_info_flags) CLAP_PARAM_IS_STEPPED : 0u);
    info.min_value = 0.0;
    // The host sees whole steps: 5 choices give a range of 0 to 4.
    info.max_value = steps > 0 ? (double) (steps - 1) : 1.0;
    info.default_value = hostValue (id, p->getDefaultValue());
    // The first limit counts characters and the second bytes, since one character may take several
    // bytes in UTF-8.
    p->getName (CLAP_NAME_SIZE - 1).copyToUTF8 (info.name, sizeof (info.name));
    return true;
}

bool ClapParameters::getBypassInfo (clap_param_info_t& info) const
{
    // As JUCE's VST3 client shows its bypass switch, so hosts see the same in both formats.
    info = {};
    info.id = bypassId;
    info.flags = CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS;
    info.min_value = 0.0;
    info.max_value = 1.0;
    info.default_value = 0.0;
    juce::String ("Bypass").copyToUTF8 (info.name, sizeof (info.name));
    return true;
}

bool ClapParameters::getValue (clap_id id, double& value) const
{
    if (id == bypassId)
    {
        value = isBypassed() ? 1.0 : 0.0;
        return true;
    }

    const auto* p = parameter (id);

    if (p == nullptr)
        return false;

    value = hostValue (id, p->getValue());
    return true;
}

bool ClapParameters::valueToText (clap_id id, double value, char* display, uint32_t size) const
{
    // A bypass request without a buffer falls through to the slot lookup, which finds nothing for
    // that id and returns false.
    if (id == bypassId && display != nullptr && size > 0)
    {
        juce::String (value >= 0.5 ? "On" : "Off").copyToUTF8 (display, size);
        return true;
    }

    const auto* p = parameter (id);

    if (p == nullptr || display == nullptr || size == 0)
        return false;

    p->getText (normalisedValue (id, value), (int) size - 1).copyToUTF8 (display, size);
    return true;
}

bool ClapParameters::textToValue (clap_id id, const char* display, double& value) const
{
    if (id == bypassId && display != nullptr)
    {
        value = juce::String::fromUTF8 (display).trim().equalsIgnoreCase ("On") ? 1.0 : 0.0;
        return true;
    }

    const auto* p = parameter (id);

    if (p == nullptr || display == nullptr)
        return false;

    // The text becomes a normalised value first, then a step if the slot has choices.
    value = hostValue (id, p->getValueForText (juce::String::fromUTF8 (display)));
    return true;
}

//==============================================================================
void ClapParameters::apply (const clap_event_param_value_t& event) noexcept
{
    // Relaxed order is enough, as the flag publishes no other data. For slots, setValue does not
    // itself notify the processor's listeners, unlike setValueNotifyingHost, so the host's own
    // value is not queued back to it.
    if (event.param_id == bypassId)
        bypassed.store (event.value >= 0.5, std::memory_order_relaxed);
    else if (auto* p = parameter (event.param_id))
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
    // The flag is set before the request, so a callback that comes at once already finds it.
    host.requestCallback();
}

void ClapParameters::onMainThread()
{
    // The exchange merges several changes into one rescan, and a change that arrives after it sets
    // the flag for another.
    if (rescanWanted.exchange (false))
        host.rescanParameterValues();
}

void ClapParameters::queue (const EditorChange& change)
{
    // An index without a slot stops here; admit relies on this for its shift.
    if (parameter (change.id) == nullptr)
        return;

    {
        // The fifo allows one writer at a time. The lock also joins the test for room to the
        // write: meanwhile the reader can only free places, never take them.
        const juce::ScopedLock lock (writerLock);

        if (! admit (change))
            return;

        const auto scope = fifo.write (1);
        scope.forEach ([&] (int i) { changes[(size_t) i] = change; });
    }

    // While processing, the next block collects the change; on the audio thread, the process or
    // flush under way sends the queue at its end.
    if (! processing.load() && ! host.isAudioThread())
        host.requestFlush();
}

// Decides whether a change may enter the ring, and remembers the begins that were refused. With 48
// places kept, a value or a begin is taken at 49 free places and refused at 48, while an end may
// use the kept ones. Call it with writerLock held.
bool ClapParameters::admit (const EditorChange& change) noexcept
{
    const auto bit = (uint64_t) 1 << change.id;

    if (change.type == CLAP_EVENT_PARAM_GESTURE_END)
    {
        // The host never heard this gesture begin, so it has no touch to close.
        if ((beginsDropped & bit) != 0)
        {
            beginsDropped &= ~bit;
            return false;
        }

        jassert (fifo.getFreeSpace() > 0);   // each open gesture has its place kept
        return true;
    }

    const auto fits = fifo.getFreeSpace() > placesKeptForEnds;

    // A refused begin marks its slot so that the matching end is dropped too; an accepted one
    // clears the mark. Values ignore the mark and go in whenever they fit.
    if (change.type == CLAP_EVENT_PARAM_GESTURE_BEGIN)
        beginsDropped = fits ? beginsDropped & ~bit : beginsDropped | bit;

    return fits;
}

void ClapParameters::sendEditorChanges (const clap_output_events_t& out) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The waiting entries may wrap round the ring's end: 5 entries from index 4094 come as 2 there
    // and 3 from index 0. Those written after this call wait for the next one.
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

    // A change that the host's list refuses stays, with all after it, for the next block or flush,
    // so the host still hears every change in order.
    int sent = 0;

    while (sent < size1 && send (changes[(size_t) (start1 + sent)], out))
        ++sent;

    // Runs only when the first part was sent whole. A refusal there leaves sent below size1, and
    // going on would overtake the refused change.
    while (sent >= size1 && sent < size1 + size2 && send (changes[(size_t) (start2 + sent - size1)], out))
        ++sent;

    // Only the places of sent entries are freed, so a writer cannot overwrite one still waiting.
    fifo.finishedRead (sent);
}

bool ClapParameters::send (const EditorChange& change, const clap_output_events_t& out) const noexcept
{
    if (change.type == CLAP_EVENT_PARAM_VALUE)
    {
        clap_event_param_value_t event {};
        event.header = headerOf (sizeof (event), change.type);
        event.param_id = change.id;
        // In CLAP, -1 matches any note, port, channel or key: the value is for the whole
        // parameter, not for one voice.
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
