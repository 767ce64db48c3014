# What the VCL stand-in stands on: XML documents over pugixml, drawing over Cairo
# with FreeType.
target_link_libraries(collisions_vcl PUBLIC pugixml::pugixml PkgConfig::CAIRO PkgConfig::FREETYPE)
