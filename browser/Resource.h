// Resource ids of the scene browser: its dialog template and the controls in
// it.
#pragma once

namespace Qel::Utilities {

inline constexpr unsigned IDD_SCENE_BROWSER = 101;
inline constexpr int IDC_BROWSER_TREE = 1001;
inline constexpr int IDC_PROPERTY_LIST = 1002;
inline constexpr int IDC_LOGICAL_SCENE_RADIO = 1003;
inline constexpr int IDC_SPATIAL_RADIO = 1004;

}  // namespace Qel::Utilities
